// Fuzz target: every reader of a record. The first byte picks a file of the
// registry (or the back-up header, an index entry, the sort request, the
// pending purge list); the rest is the record as read from disk, cut or
// blank-filled to the file's record length as the record machinery reads
// it. Each is taken apart through its layout and its codec and, where the
// rebuild rewrites it, put together again: nothing may crash, and the
// rewrite keeps the record's length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "program/handover.h"
#include "records/backup_file.h"
#include "records/incident_masters.h"
#include "records/indexed_file.h"
#include "records/master_info.h"
#include "records/monthly_records.h"
#include "records/name_index.h"
#include "records/purge.h"
#include "records/registry.h"

namespace {

using namespace firelog;

[[noreturn]] void fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(name.size()), name.data());
  std::abort();
}

// The codecs of the files whose rows carry no normalising rewrite.
void decode_typed(const FileDef& file, std::string_view record) {
  if (&file == &kMasterInformation) {
    std::string again = encode_master_info(decode_master_info(record));
    if (again.size() != static_cast<size_t>(kMasterInfoLength)) fail("master info length", "");
  } else if (&file == &kCodeDescriptionFile) {
    (void)decode_code_description(record);
  } else if (&file == &kDepartmentMasterFile) {
    (void)decode_department_master(record);
  } else if (&file == &kMonthlySummaryFile) {
    (void)encode_summary_line(decode_summary_line(record));
  } else if (&file == &kMonthlyDetailsFile) {
    (void)encode_value_loss(decode_value_loss(record));
  } else if (&file == &kMonthlyWorkFile || &file == &kReportSummariesFile) {
    (void)encode_summary_record(decode_summary_record(record));
  }
}

void read_row(const FileDef& file, std::string_view bytes) {
  std::string record(bytes.substr(0, static_cast<size_t>(file.record_length)));
  record.resize(static_cast<size_t>(file.record_length), ' ');
  if (file.layout != nullptr) (void)describe_fields(file.layout(), record);
  if (file.normalise != nullptr) {
    std::string again = file.normalise(record);
    if (again.size() < static_cast<size_t>(file.written_length)) {
      fail("rewrite shorter than the written positions", file.data_name);
    }
    if (file.normalise(again) != again) fail("rewrite not stable", file.data_name);
  }
  (void)file.is_marked(record);
  decode_typed(file, record);
  for (const IndexDef& index : file.indexes) {
    std::string entry(bytes.substr(0, static_cast<size_t>(index.entry_length)));
    entry.resize(static_cast<size_t>(index.entry_length), ' ');
    (void)decode_index_entry(entry, index.entry_length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  constexpr size_t kRows = std::size(kSuiteFiles);
  const size_t pick = data[0] % (kRows + 4);
  if (pick < kRows) {
    const FileDef& file = *kSuiteFiles[pick];
    if (file.form == FileForm::kRecords) read_row(file, bytes);
    if (file.form == FileForm::kPurgeList) (void)parse_purge_flags(bytes);
    return 0;
  }
  switch (pick - kRows) {
    case 0:
      (void)decode_backup_header(bytes);
      break;
    case 1: {
      SortRequest request;
      if (decode_sort_request(bytes, &request).is_ok()) {
        SortRequest again;
        if (!decode_sort_request(encode_sort_request(request), &again).is_ok() ||
            !(again == request)) {
          fail("sort request does not read back", request.sort_file);
        }
      }
      break;
    }
    case 2:
      if (holds_ten_numbers(bytes)) (void)format_purge_flags(parse_purge_flags(bytes));
      break;
    case 3: {
      std::string entry(bytes.substr(0, 33));
      entry.resize(33, ' ');
      (void)decode_name_index_entry(entry);
      break;
    }
  }
  return 0;
}
