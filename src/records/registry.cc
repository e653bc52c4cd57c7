/*
 * Turns file names into registry rows and records into index keys, working from the constant rows
 * of kSuiteFiles and keeping no state of its own. A name is tried as a copy against all the rows,
 * then as a row's own file or index, and the role and index found decide whether it may be sorted
 * and with what length. The pointers handed back lead into those constant rows, so they stay valid
 * and can be compared by address. Keys must come out byte for byte as the index entries hold them.
 */
#include "records/registry.h"

#include "base/common.h"

namespace firelog {
namespace {

// A name without a dot comes back whole: rfind gives npos, which substr cuts to the length.
std::string_view stem_of(std::string_view name) { return name.substr(0, name.rfind('.')); }

std::string_view extension_of(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// The row's file or index that `name` is when it lies beside the copy
// `copy_name`: the copy itself, or one of `indexes` beside it.
std::optional<NamedFile> beside_copy(const FileDef& row, std::string_view copy_name,
                                     std::span<const IndexDef> indexes, std::string_view name,
                                     FileRole role) {
  // Rows without this copy leave its name empty; going on would let an empty name, or a bare
  // extension, match them.
  if (copy_name.empty()) return std::nullopt;
  if (name == copy_name) return NamedFile{&row, nullptr, role};
  for (const IndexDef& index : indexes) {
    if (name == index_name_beside(copy_name, index)) return NamedFile{&row, &index, role};
  }
  return std::nullopt;
}

// `name` as a copy of one of the row's files.
std::optional<NamedFile> copy_of(const FileDef& row, std::string_view name) {
  std::optional<NamedFile> found;
  if (row.is_indexed()) {
    // Just the first index moves with the month-end files: KZR25402.IDX is recognised,
    // KZR25402.RDX is not.
    const std::span<const IndexDef> primary(&row.primary(), 1);
    if (!found)
      found = beside_copy(row, row.history_work_name, primary, name, FileRole::kHistoryWork);
    if (!found) {
      found = beside_copy(row, row.remaining_work_name, primary, name, FileRole::kRemainingWork);
    }
    if (!found && name == row.work_name()) found = NamedFile{&row, nullptr, FileRole::kRebuildWork};
  }
  if (!found && !row.history_name.empty()) {
    found = beside_copy(row, row.history_name, {}, name, FileRole::kHistoryCopy);
    for (std::span<const IndexDef> indexes : {row.indexes, row.report_indexes}) {
      if (!found) found = beside_copy(row, row.history_name, indexes, name, FileRole::kHistoryCopy);
    }
  }
  if (!found) found = beside_copy(row, row.work_copy_name, {}, name, FileRole::kWorkCopy);
  // No indexes are passed here: beside KZR25002.BUP the index name would be KZR25002.IDX, and the
  // live index would be taken for a back-up.
  if (!found) found = beside_copy(row, row.backup_name, {}, name, FileRole::kBackUp);
  if (!found && name.starts_with("RST")) {
    // Files the restores bring back: the back-ups and the history files with
    // their primary index.
    if (!row.backup_name.empty() && name == restore_work_name(row.data_name)) {
      found = NamedFile{&row, nullptr, FileRole::kRestoreWork};
    }
    if (!found && row.is_indexed() && !row.history_name.empty()) {
      const IndexDef& index = row.primary();
      if (name == restore_work_name(row.history_name)) {
        found = NamedFile{&row, nullptr, FileRole::kRestoreWork};
      } else if (name == restore_work_name(index_name_beside(row.history_name, index))) {
        found = NamedFile{&row, &index, FileRole::kRestoreWork};
      }
    }
  }
  return found;
}

std::optional<NamedFile> own_file(const FileDef& row, std::string_view name) {
  if (name == row.data_name) return NamedFile{&row, nullptr, FileRole::kOwn};
  // Report indexes count as the row's own, so KZR25002.RDX can be sorted with its entry length,
  // 24.
  for (std::span<const IndexDef> indexes : {row.indexes, row.report_indexes}) {
    for (const IndexDef& index : indexes) {
      if (name == index.name) return NamedFile{&row, &index, FileRole::kOwn};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string restore_work_name(std::string_view name) {
  // The size test matters because substr throws when it starts past the end; a two-character name
  // is kept whole after "RST".
  return "RST" + std::string(name.substr(name.size() >= 3 ? 3 : 0));
}

std::string FileDef::work_name() const { return std::string(stem_of(data_name)) + ".TMP"; }

bool FileDef::is_marked(std::string_view record) const {
  // Positions count from 1, so mark position 56 is byte 55; a record cut off before its mark
  // counts as unmarked.
  if (mark_position < 1 || static_cast<size_t>(mark_position) > record.size()) return false;
  return record[static_cast<size_t>(mark_position - 1)] == mark_value;
}

std::int64_t FileDef::marked_records(std::string_view data) const {
  const auto length = static_cast<size_t>(record_length);
  std::int64_t marked = 0;
  // Needs a positive record length, which is the loop's step. A partial record at the end is left
  // out: 150 bytes of 60-byte records count as two.
  for (size_t at = 0; at + length <= data.size(); at += length) {
    if (is_marked(data.substr(at, length))) ++marked;
  }
  return marked;
}

std::string index_name_beside(std::string_view copy_name, const IndexDef& index) {
  return std::string(stem_of(copy_name)) + std::string(extension_of(index.name));
}

// Knows data names only. HST25002.DAT gives the history row here, whereas find_named_file gives
// the live row with role kHistoryCopy.
const FileDef* find_file(std::string_view data_name) {
  for (const FileDef* row : kSuiteFiles) {
    if (row->data_name == data_name) return row;
  }
  return nullptr;
}

const FileDef* find_indexed_file(std::string_view data_name) {
  const FileDef* row = find_file(data_name);
  return row && row->is_indexed() ? row : nullptr;
}

std::optional<NamedFile> find_named_file(std::string_view name) {
  // Copies first: a history copy that has a row of its own (HST25002.DAT)
  // is still known as the copy of its live file.
  for (const FileDef* row : kSuiteFiles) {
    if (std::optional<NamedFile> found = copy_of(*row, name)) return found;
  }
  for (const FileDef* row : kSuiteFiles) {
    if (std::optional<NamedFile> found = own_file(*row, name)) return found;
  }
  return std::nullopt;
}

std::optional<int> sort_record_length(std::string_view name) {
  const std::optional<NamedFile> found = find_named_file(name);
  if (!found) return std::nullopt;
  // HST25002.RDX passes as an index beside a history copy and gives 24; KZR25402.IDX has a
  // month-end role and gives nullopt.
  if (found->role != FileRole::kOwn && found->role != FileRole::kHistoryCopy) return std::nullopt;
  if (found->index) return found->index->entry_length;
  if (found->role == FileRole::kOwn && found->file->sorted_whole) return found->file->record_length;
  return std::nullopt;
}

namespace {

// A digits field whose bytes are digits and that a double holds exactly
// reads and is zero-filled again as the same bytes.
constexpr int kWidestExactDigits = 15;

bool all_digits(std::string_view bytes) {
  for (char c : bytes) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void append_key(const IndexDef& index, std::string_view record, std::string& out) {
  const size_t start = out.size();
  const size_t width = static_cast<size_t>(index.key_width());
  for (const FieldDef& f : index.key) {
    const size_t at = static_cast<size_t>(f.position - 1);
    const size_t size = static_cast<size_t>(f.width);
    // substr throws when it starts past the end, so a field wholly beyond a short record is read
    // as empty.
    const std::string_view bytes =
        at < record.size() ? record.substr(at, size) : std::string_view();
    if (f.kind != FieldKind::kDigits) {
      out.append(bytes);
      // Padding a short field keeps the later fields of the key in their places.
      out.append(size - bytes.size(), ' ');
    } else if (bytes.size() == size && f.width <= kWidestExactDigits && all_digits(bytes)) {
      // Fifteen digits stay below 2^53, so this shortcut gives the bytes that the conversion below
      // would.
      out.append(bytes);
    } else {
      out += zero_fill(FieldReader(record).number(f), f.width);
    }
  }
  const size_t written = out.size() - start;
  // Cuts back to `start`, not to zero, because `out` may already hold the caller's bytes. For
  // attendance the width is 21 - 6 - 2 = 13, the 8 and 5 of its two fields.
  if (written > width) out.resize(start + width);
  if (written < width) out.append(width - written, ' ');
}

// The report deletion compares this with the key in an index entry and stops on a difference, so a
// change in how keys are built must go with rebuilt indexes.
std::string build_key(const IndexDef& index, std::string_view record) {
  std::string key;
  append_key(index, record, key);
  return key;
}

std::string report_number_of(const FileDef& kind, std::string_view record) {
  if (!kind.layout) return "";
  for (const FieldDef& f : kind.layout()) {
    // Found by the field's name: if a module layout spelled it otherwise, the report deletion
    // would pass over that file's records.
    if (f.name == "report_number") return FieldReader(record).text(f);
  }
  return "";
}

bool is_archive_file(std::string_view name) {
  const std::string folder = std::string(kArchiveFolder) + "/";
  if (!name.starts_with(folder)) return false;
  if (name == kArchiveJournal) return true;
  const FileDef* kind = find_indexed_file(name.substr(folder.size()));
  // A file without a deletion mark has no archive: the code descriptions, KZR06001.DAT, are
  // indexed but have mark position 0 and give false.
  return kind && kind->mark_position > 0;
}

}  // namespace firelog
