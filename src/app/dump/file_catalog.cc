/*
 * Works out from a file name alone what the file is and how its records read. file_kind_of looks
 * the name up in the registry, builds the kind from the data file's layout or the index's key, and
 * then adjusts it for copies. The resulting FileKind carries a function that splits a record into
 * named values, which is empty when there is no layout to go by.
 */
#include "app/dump/file_catalog.h"

#include <algorithm>
#include <span>

#include "base/common.h"
#include "records/fields.h"

namespace firelog {
namespace {

// Takes the furthest end and not that of the last field, so the result does not depend on the
// order of the layout. An empty layout gives 0.
int covered_length(std::span<const FieldDef> layout) {
  int end = 0;
  for (const FieldDef& f : layout) end = std::max(end, f.end());
  return end;
}

FileKind data_kind(const FileDef& file) {
  FileKind kind;
  kind.name = std::string(file.data_name);
  kind.description = std::string(file.description);
  kind.form = file.form;
  kind.record_length = file.record_length;
  if (file.layout) {
    std::span<const FieldDef> layout = file.layout();
    // The span is captured, not the fields, so what file.layout() points to must outlive the
    // FileKind.
    kind.describe = [layout](std::string_view record) { return describe_fields(layout, record); };
    kind.described_length = covered_length(layout);
  }
  return kind;
}

// An index entry: its key fields one after another, then the record number.
FileKind index_kind(const IndexDef& index, std::string_view data_name) {
  std::vector<FieldDef> entry;
  int position = 1;
  for (const FieldDef& f : index.key) {
    // The key field keeps its name, width and kind but gets a new position, as entries pack the
    // key together: widths 8 and 4 start at 1 and 9, and the record number at 13.
    entry.push_back({f.name, position, f.width, f.kind});
    position += f.width;
  }
  entry.push_back({"record_number", position, kRecordNumberWidth, FieldKind::kDigits});
  FileKind kind;
  kind.name = std::string(index.name);
  kind.description = "index of " + std::string(data_name);
  kind.record_length = index.entry_length;
  // The vector is captured by copy because the local one is gone when the function is called.
  kind.describe = [entry](std::string_view record) { return describe_fields(entry, record); };
  kind.described_length = position + kRecordNumberWidth - 1;
  return kind;
}

std::string_view relation_of(FileRole role) {
  switch (role) {
    case FileRole::kOwn:
      return "";
    case FileRole::kHistoryCopy:
      return "history copy";
    case FileRole::kHistoryWork:
      return "history work file";
    case FileRole::kRemainingWork:
      return "remaining work file";
    case FileRole::kRebuildWork:
      return "rebuild work file";
    case FileRole::kWorkCopy:
      return "work file";
    case FileRole::kBackUp:
      return "back-up";
    case FileRole::kRestoreWork:
      return "restore work file";
  }
  return "";
}

}  // namespace

std::optional<FileKind> file_kind_of(std::string_view file_name) {
  // Both kinds of slash end a folder name, so a path in DOS style works on other systems too.
  size_t slash = file_name.find_last_of("/\\");
  std::string name =
      upper_case(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
  std::optional<NamedFile> named = find_named_file(name);
  if (!named) return std::nullopt;
  const FileDef& file = *named->file;
  FileKind kind = named->index ? index_kind(*named->index, file.data_name) : data_kind(file);
  if (named->role == FileRole::kOwn) return kind;
  if (named->role == FileRole::kBackUp) {
    // A back-up on diskette: a header record, then the data file's records
    // byte for byte, all of the data file's length.
    kind.describe = nullptr;
    // Goes with the cleared function: no position counts as described, and a dump falls back to
    // showing bytes.
    kind.described_length = 0;
  }
  const std::string_view of = named->index ? named->index->name : file.data_name;
  kind.description += " (" + std::string(relation_of(named->role)) + " of " + std::string(of) + ")";
  // The copy's own name replaces that of the file it shares a layout with, so a later lookup by
  // kind.name finds the copy.
  kind.name = name;
  return kind;
}

}  // namespace firelog
