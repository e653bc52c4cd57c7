// The monthly processing on a busy department's data: the creation run of
// the monthly activity report file over 30,000 seeded reports (every one of
// them before the month end), from the confirmed date to the hand-over to
// KZSORT.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/seed/seed.h"
#include "monthly/monthly_processing.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

void BM_CreateMonthlyFile(benchmark::State& state) {
  std::string root = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  SeedSummary summary;
  if (::mkdtemp(root.data()) == nullptr ||
      !seed_directory(Directory(root), {state.range(0), 1}, &summary).is_ok()) {
    state.SkipWithError("cannot seed a scratch directory");
    return;
  }
  const KeyScriptResult keys = parse_key_script("1043088Y");
  for (auto _ : state) {
    VirtualConsole console(keys.steps);
    MemoryPrinter printer;
    Machine machine(console, printer, Directory(root));
    Chain chain = MonthlyProcessing(machine).run();
    if (chain.next != "KZSORT") {
      state.SkipWithError("the creation run did not finish");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_CreateMonthlyFile)->Arg(kReports)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog
