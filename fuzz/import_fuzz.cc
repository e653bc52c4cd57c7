// Fuzz target: the readers of `firelog import`. The first byte picks the
// reader: the CSV parser alone; a whole import into an empty data directory
// in memory, after which the directory must check clean (an import is
// wholly there or not at all, and what it adds matches its indexes and
// counters); or the import's journal as the next start reads it back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/check/check.h"
#include "app/exchange/csv.h"
#include "app/exchange/import.h"
#include "platform/mem_file_system.h"
#include "records/journal.h"

namespace {

using namespace firelog;

void import_into_empty_directory(std::string_view csv) {
  MemFileSystem files;
  if (!files.create_directories("/data").is_ok()) return;
  Directory dir(files, "/data");
  ImportOutcome outcome;
  if (!import_reports(dir, csv, outcome).is_ok()) std::abort();
  std::vector<Finding> findings = DataCheck(dir).check();
  for (const Finding& f : findings) {
    std::fprintf(stderr, "after import: %s: %s\n", f.file.c_str(), f.message.c_str());
  }
  if (!findings.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::vector<CsvProblem> problems;
      (void)parse_csv(text, problems);
      break;
    }
    case 1:
      import_into_empty_directory(text);
      break;
    case 2: {
      Journal journal;
      if (parse_journal(text, journal).is_ok()) {
        Journal again;
        if (!parse_journal(format_journal(journal), again).is_ok()) std::abort();
        if (again.changes.size() != journal.changes.size()) std::abort();
        for (size_t i = 0; i < again.changes.size(); ++i) {
          const JournalChange& a = journal.changes[i];
          const JournalChange& b = again.changes[i];
          if (a.kind != b.kind || a.name != b.name || a.offset != b.offset || a.bytes != b.bytes) {
            std::abort();
          }
        }
      }
      break;
    }
  }
  return 0;
}
