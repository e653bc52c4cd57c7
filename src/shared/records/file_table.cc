/*
 * Answers questions about a data file from its table row: its work file name, whether a record is
 * marked deleted, and the index key of a record.
 */
#include "shared/records/file_table.h"

#include "shared/common.h"

namespace firelog {

std::string FileDef::work_name() const {
  std::string name(data_name);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".TMP";
}

bool FileDef::is_marked(std::string_view record) const {
  // A mark position of 0 ends here, as does a record too short to hold the mark; both count as
  // unmarked.
  if (mark_position < 1 || static_cast<size_t>(mark_position) > record.size()) return false;
  return record[static_cast<size_t>(mark_position - 1)] == mark_value;
}

const FileDef* find_indexed_file(std::string_view data_name) {
  for (const FileDef& kind : kIndexedFiles) {
    if (kind.data_name == data_name) return &kind;
  }
  return nullptr;
}

std::string build_key(const IndexDef& index, std::string_view record) {
  FieldReader reader(record);
  std::string key;
  for (const FieldDef& f : index.key) {
    // Digits are read and written afresh so that " 12" and "012" give the same key.
    key += f.kind == FieldKind::kDigits ? zero_fill(reader.number(f), f.width) : reader.text(f);
  }
  return blank_fill(key, index.key_width());
}

}  // namespace firelog
