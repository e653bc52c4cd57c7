// Record layouts as data. Every field of every file is one FieldDef: its
// name, its 1-based position, its width and its form. A layout is a table
// of them; the codec of a file reads and writes its working form through
// the named field definitions, and `firelog dump` shows any record through the table.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/common.h"

namespace firelog {

enum class FieldKind {
  kText,    // left-justified, blank-filled; kept byte for byte
  kDigits,  // decimal digits, right-justified, zero-filled; blanks read as 0
  kReal4,   // a 4-byte real
  kReal8,   // an 8-byte real
};

struct FieldDef {
  std::string_view name;
  int position;  // 1-based
  int width;
  FieldKind kind = FieldKind::kText;
  // The field tells who a person is (a patient's name, address, telephone):
  // the audit log records that it changed, never its value.
  bool identifies = false;

  int end() const { return position + width - 1; }  // last position
};

// Reads fields out of one record's bytes. Positions beyond the bytes given
// read as blanks.
class FieldReader {
 public:
  explicit FieldReader(std::string_view record) : record_(record) {}

  std::string text(const FieldDef& f) const;
  // A digits field as a number, read the way the suite has always read its
  // digit fields: blanks are passed over wherever they stand, a "-" or "+"
  // before the first digit gives the sign (a negated entry is stored as
  // "-005"), and the number ends at the first other character. A field of
  // blanks is 0; "12 " is 12 and "12A4" is 12.
  double number(const FieldDef& f) const;
  // A digits field as an integer, same rules.
  long long integer(const FieldDef& f) const { return static_cast<long long>(number(f)); }
  double real(const FieldDef& f) const;
  // The character of a one-character field.
  char character(const FieldDef& f) const;

 private:
  std::string_view record_;
};

// Builds one record's bytes field by field. Starts from `length` blanks (or
// from bytes given, to keep positions no field covers as they were).
class FieldWriter {
 public:
  explicit FieldWriter(int length) : record_(static_cast<size_t>(length), ' ') {}
  explicit FieldWriter(std::string base) : record_(std::move(base)) {}

  // Left-justified, blank-filled, cut to the width.
  FieldWriter& text(const FieldDef& f, std::string_view value);
  // Right-justified, zero-filled, cut to the last `width` digits.
  FieldWriter& number(const FieldDef& f, double value);
  FieldWriter& real(const FieldDef& f, double value);
  FieldWriter& character(const FieldDef& f, char value);
  // Raw bytes at the field's position (exactly its width).
  FieldWriter& bytes(const FieldDef& f, std::string_view value);

  const std::string& record() const { return record_; }
  std::string take() { return std::move(record_); }

 private:
  std::string record_;
};

// name: value lines of one record through a layout table, in table order.
std::vector<std::pair<std::string, std::string>> describe_fields(std::span<const FieldDef> layout,
                                                                 std::string_view record);

}  // namespace firelog
