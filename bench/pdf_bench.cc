// A month's printout of a busy department as a PDF: 1,000 and 10,000 full
// pages of 66 report lines, with the bytes of text and of PDF per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/pdf_document.h"

namespace firelog {
namespace {

std::string printout(int pages) {
  std::string text;
  char line[96];
  for (int page = 1; page <= pages; ++page) {
    for (int n = 1; n <= kPageLines; ++n) {
      std::snprintf(line, sizeof line, "%-8d%02d  %-20s %6d.%02d    OD  E%02d  %04d    PAGE %d\n",
                    page, n, "FIREFIGHTER NAME", page * n % 9999, n, n % 7 + 1, 1200 + n, page);
      text += line;
    }
    text += '\f';
  }
  return text;
}

void BM_PdfOfPrintout(benchmark::State& state) {
  const std::string text = printout(static_cast<int>(state.range(0)));
  std::string pdf;
  for (auto _ : state) {
    if (!pdf_of_text(text, pdf).is_ok()) state.SkipWithError("no PDF");
    benchmark::DoNotOptimize(pdf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PdfOfPrintout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog
