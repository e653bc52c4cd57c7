/*
 * Steps a decoder or an encoder through a layout table: each visit asks for the next field of the
 * wanted kind and hands it to the FieldReader or FieldWriter. Both classes keep their own place in
 * the table and a flag telling whether the visits still match it. Nothing sets that flag again, so
 * after one mismatch the later visits do nothing and finished() stays false.
 */
#include "records/field_cursor.h"

#include <cassert>

#include "base/common.h"

namespace firelog {
namespace {

// The next FieldDef of `layout` when it has the kind asked for, else nullptr.
const FieldDef* next_field_def(std::span<const FieldDef> layout, size_t& next, bool& in_step,
                               FieldKind kind, bool single_character) {
  if (!in_step) return nullptr;
  if (next >= layout.size()) {
    in_step = false;
    // A string literal is never null, so its negation is false and the assert fires whenever it is
    // reached; with NDEBUG the nullptr alone stops the visit.
    assert(!"field visited beyond its layout");
    return nullptr;
  }
  // The place moves on before the kind is checked, so after a mismatch position() names the field
  // behind the one that did not match.
  const FieldDef& field = layout[next++];
  if (field.kind != kind || (single_character && field.width != 1)) {
    in_step = false;
    assert(!"field visited out of step with its layout");
    return nullptr;
  }
  return &field;
}

int position_at(std::span<const FieldDef> layout, size_t next) {
  if (next < layout.size()) return layout[next].position;
  // A last field at position 118 with width 1 gives 119; an empty layout gives 1.
  return layout.empty() ? 1 : layout.back().end() + 1;
}

}  // namespace

const FieldDef* FieldDecoder::take(FieldKind kind, bool single_character) {
  return next_field_def(layout_, next_, in_step_, kind, single_character);
}

void FieldDecoder::text(std::string& out) {
  if (const FieldDef* f = take(FieldKind::kText)) out = reader_.text(*f);
}

void FieldDecoder::character(char& out) {
  if (const FieldDef* f = take(FieldKind::kText, true)) out = reader_.character(*f);
}

void FieldDecoder::number(int& out) {
  if (const FieldDef* f = take(FieldKind::kDigits)) out = static_cast<int>(reader_.integer(*f));
}

void FieldDecoder::number(float& out) {
  if (const FieldDef* f = take(FieldKind::kDigits)) out = static_cast<float>(reader_.number(*f));
}

void FieldDecoder::number(double& out) {
  if (const FieldDef* f = take(FieldKind::kDigits)) out = reader_.number(*f);
}

void FieldDecoder::number(std::int64_t& out) {
  if (const FieldDef* f = take(FieldKind::kDigits))
    out = static_cast<std::int64_t>(reader_.number(*f));
}

int FieldDecoder::position() const { return position_at(layout_, next_); }

const FieldDef* FieldEncoder::take_field_def(FieldKind kind, bool single_character) {
  return next_field_def(layout_, next_, in_step_, kind, single_character);
}

void FieldEncoder::text(const std::string& value) {
  if (const FieldDef* f = take_field_def(FieldKind::kText)) writer_.text(*f, value);
}

void FieldEncoder::character(char value) {
  if (const FieldDef* f = take_field_def(FieldKind::kText, true)) writer_.character(*f, value);
}

void FieldEncoder::number(int value) { number(static_cast<double>(value)); }

// Single precision keeps its own digits (zero_fill of a float).
void FieldEncoder::number(float value) {
  if (const FieldDef* f = take_field_def(FieldKind::kDigits)) {
    // Formed from the float itself and stored as finished bytes: widened to double, 0.1f would
    // become 0.10000000149 and could give other digits.
    writer_.bytes(*f, zero_fill(value, f->width));
  }
}

void FieldEncoder::number(double value) {
  if (const FieldDef* f = take_field_def(FieldKind::kDigits)) writer_.number(*f, value);
}

// A double holds whole numbers exactly up to 2^53, so values of up to 15 digits pass through
// unchanged.
void FieldEncoder::number(std::int64_t value) { number(static_cast<double>(value)); }

int FieldEncoder::position() const { return position_at(layout_, next_); }

}  // namespace firelog
