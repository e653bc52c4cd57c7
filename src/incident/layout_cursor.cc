/*
 * Pairs each value a codec reads or writes with the next entry of its layout table. Reader and
 * writer both keep their place in next_, which only moves forward, so a codec's calls must follow
 * the table in order and kind. A wrong kind trips an assertion; with assertions compiled out, the
 * table entry still decides where the value goes. A call past the last entry then reads a blank or
 * 0, or writes nothing.
 */
#include "incident/layout_cursor.h"

#include <cassert>

namespace firelog {
namespace {

// Counts on the last entry lying furthest right: position 10 and width 4 give 10 + 4 - 1 = 13.
int written_length(std::span<const FieldSpec> layout) {
  return layout.empty() ? 0 : layout.back().position + layout.back().width - 1;
}

int position_at(std::span<const FieldSpec> layout, size_t next) {
  return next < layout.size() ? layout[next].position : written_length(layout) + 1;
}

}  // namespace

const FieldSpec* LayoutReader::next(FieldKind kind) {
  assert(next_ < layout_.size() && layout_[next_].kind == kind);
  (void)kind;
  return next_ < layout_.size() ? &layout_[next_++] : nullptr;
}

std::string LayoutReader::text() {
  const FieldSpec* f = next(FieldKind::kText);
  return f ? reader_.text(*f) : std::string();
}

int LayoutReader::digits() {
  const FieldSpec* f = next(FieldKind::kDigits);
  return f ? static_cast<int>(reader_.integer(*f)) : 0;
}

char LayoutReader::character() {
  const FieldSpec* f = next(FieldKind::kText);
  assert(f == nullptr || f->width == 1);
  return f ? reader_.character(*f) : ' ';
}

int LayoutReader::position() const { return position_at(layout_, next_); }

LayoutWriter::LayoutWriter(std::span<const FieldSpec> layout)
    : layout_(layout), writer_(written_length(layout)) {}

const FieldSpec* LayoutWriter::next(FieldKind kind) {
  assert(next_ < layout_.size() && layout_[next_].kind == kind);
  (void)kind;
  return next_ < layout_.size() ? &layout_[next_++] : nullptr;
}

LayoutWriter& LayoutWriter::text(std::string_view value) {
  if (const FieldSpec* f = next(FieldKind::kText)) writer_.text(*f, value);
  return *this;
}

LayoutWriter& LayoutWriter::digits(long long value) {
  // The double holds whole numbers exactly up to 2^53.
  if (const FieldSpec* f = next(FieldKind::kDigits)) writer_.number(*f, static_cast<double>(value));
  return *this;
}

LayoutWriter& LayoutWriter::character(char value) {
  const FieldSpec* f = next(FieldKind::kText);
  assert(f == nullptr || f->width == 1);
  if (f) writer_.character(*f, value);
  return *this;
}

int LayoutWriter::position() const { return position_at(layout_, next_); }

}  // namespace firelog
