/*
 * Turns FieldDef entries into byte ranges of a fixed-position record and moves values in and out
 * of them. Reads go through slice, which tolerates a record that ends early; writes go through
 * FieldWriter::bytes, which grows the record and keeps a value within its field. describe_fields
 * runs a whole layout over one record to give name and value pairs.
 */
#include "records/fields.h"

#include <algorithm>
#include <cstdio>

#include "base/common.h"
#include "base/reals.h"

namespace firelog {
namespace {

std::string_view slice(std::string_view record, const FieldDef& f) {
  size_t start = static_cast<size_t>(f.position - 1);
  // substr shortens a count that runs past the end but throws when the start lies beyond it, hence
  // this test. With 10 bytes, position 9 and width 4 give 2 bytes, and position 12 gives none.
  if (start >= record.size()) return {};
  return record.substr(start, static_cast<size_t>(f.width));
}

}  // namespace

std::string FieldReader::text(const FieldDef& f) const {
  return blank_fill(slice(record_, f), f.width);
}

double FieldReader::number(const FieldDef& f) const { return digits_number(slice(record_, f)); }

double FieldReader::real(const FieldDef& f) const {
  std::string bytes(slice(record_, f));
  // A short record yields fewer bytes than the field's width, so zero bytes, not blanks, stand in
  // for the rest.
  bytes.resize(static_cast<size_t>(f.width), '\0');
  return f.kind == FieldKind::kReal8 ? decode_double_real(bytes) : decode_single_real(bytes);
}

char FieldReader::character(const FieldDef& f) const {
  std::string_view s = slice(record_, f);
  return s.empty() ? ' ' : s[0];
}

FieldWriter& FieldWriter::bytes(const FieldDef& f, std::string_view value) {
  const size_t start = static_cast<size_t>(f.position - 1);
  const size_t width = static_cast<size_t>(f.width);
  // Fields can be written in any order, since a gap before this one is filled with blanks.
  if (record_.size() < start + width) record_.resize(start + width, ' ');
  const size_t n = std::min(value.size(), width);
  std::char_traits<char>::move(record_.data() + start, value.data(), n);
  std::char_traits<char>::assign(record_.data() + start + n, width - n, ' ');
  return *this;
}

FieldWriter& FieldWriter::text(const FieldDef& f, std::string_view value) {
  return bytes(f, value);
}

FieldWriter& FieldWriter::number(const FieldDef& f, double value) {
  return bytes(f, zero_fill(value, f.width));
}

FieldWriter& FieldWriter::real(const FieldDef& f, double value) {
  return bytes(f,
               f.kind == FieldKind::kReal8 ? encode_double_real(value) : encode_single_real(value));
}

FieldWriter& FieldWriter::character(const FieldDef& f, char value) {
  return bytes(f, std::string_view(&value, 1));
}

std::vector<std::pair<std::string, std::string>> describe_fields(std::span<const FieldDef> layout,
                                                                 std::string_view record) {
  std::vector<std::pair<std::string, std::string>> out;
  FieldReader reader(record);
  for (const FieldDef& f : layout) {
    std::string value;
    switch (f.kind) {
      case FieldKind::kText:
      case FieldKind::kDigits:
        // Digits fields are shown as stored, so blanks and signs stay visible inside the quotes.
        value = "\"" + reader.text(f) + "\"";
        break;
      case FieldKind::kReal4:
      case FieldKind::kReal8:
        value = number_text(reader.real(f));
        break;
    }
    out.emplace_back(std::string(f.name), std::move(value));
  }
  return out;
}

}  // namespace firelog
