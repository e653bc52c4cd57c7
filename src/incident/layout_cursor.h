// Walking a record layout table in order. The incident codecs read and
// write their fields in the order of their tables, so a codec names no
// position of its own: the table is the only place positions live, and a
// codec that skips or repeats a field no longer matches its table.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "shared/records/fields.h"

namespace firelog {

// True when the fields of `layout` lie end to end from position 1 to
// `written_length` without gap or overlap. Checked at compile time for
// every incident layout.
constexpr bool covers_exactly(std::span<const FieldSpec> layout, int written_length) {
  int next = 1;
  for (const FieldSpec& f : layout) {
    if (f.position != next || f.width <= 0) return false;
    next += f.width;
  }
  return next == written_length + 1;
}

// True when a field of `layout` starts at `position` (or the layout ends
// just before it): a block boundary falls between two fields.
constexpr bool starts_field(std::span<const FieldSpec> layout, int position) {
  for (const FieldSpec& f : layout) {
    if (f.position == position || f.position + f.width == position) return true;
  }
  return false;
}

// Reads the fields of one record in table order. A record shorter than the
// layout reads its missing positions as blanks (a digits field as 0).
class LayoutReader {
 public:
  LayoutReader(std::span<const FieldSpec> layout, std::string_view record)
      : layout_(layout), reader_(record) {}

  std::string text();
  // A digits field as its value: blanks read as 0.
  int digits();
  // A one-character text field.
  char character();
  template <size_t N>
  void digits(std::array<int, N>& out) {
    for (int& d : out) d = digits();
  }
  template <size_t N>
  void text(std::array<std::string, N>& out) {
    for (std::string& s : out) s = text();
  }

  // Position of the next field to read; one past the layout at its end.
  int position() const;
  bool done() const { return next_ == layout_.size(); }

 private:
  const FieldSpec* next(FieldKind kind);

  std::span<const FieldSpec> layout_;
  FieldReader reader_;
  size_t next_ = 0;
};

// Builds the written part of one record in table order: text fields
// blank-filled and cut to their width, digits fields zero-filled.
class LayoutWriter {
 public:
  explicit LayoutWriter(std::span<const FieldSpec> layout);

  LayoutWriter& text(std::string_view value);
  LayoutWriter& digits(long long value);
  LayoutWriter& character(char value);
  template <size_t N>
  LayoutWriter& digits(const std::array<int, N>& values) {
    for (int d : values) digits(d);
    return *this;
  }
  template <size_t N>
  LayoutWriter& text(const std::array<std::string, N>& values) {
    for (const std::string& s : values) text(s);
    return *this;
  }

  int position() const;
  bool done() const { return next_ == layout_.size(); }
  // The record's written bytes: exactly the positions the layout covers.
  std::string take() { return writer_.take(); }

 private:
  const FieldSpec* next(FieldKind kind);

  std::span<const FieldSpec> layout_;
  FieldWriter writer_;
  size_t next_ = 0;
};

}  // namespace firelog
