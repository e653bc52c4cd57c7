// Walking a layout table field by field. A codec lists the members of its
// working form once, in the order of the table, and runs that list through
// a FieldDecoder to read a record or through a FieldEncoder to build one,
// so reading and writing always visit the same fields in the same order.
//
//   template <typename Io, typename Record>
//   void transfer(Io& io, Record& r) { io.text(r.name); io.number(r.age); }
//
// Each call takes the next FieldDef of the table (an array member takes one
// per element). A call whose kind does not match that FieldDef (a number for
// a text field, a character for a field wider than one) or a call past the
// end of the table is a slip in the codec: it asserts, leaves the value alone
// and clears `in_step()`.
//
// The table itself is checked where it is written: `covers_exactly` and
// `starts_field` below are constexpr, so a layout with a gap, an overlap or a
// block boundary inside a field fails to compile.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "records/fields.h"

namespace firelog {

// True when the fields of `layout` lie end to end from position 1 to
// `written_length` without gap or overlap.
constexpr bool covers_exactly(std::span<const FieldDef> layout, int written_length) {
  int next = 1;
  for (const FieldDef& f : layout) {
    if (f.position != next || f.width <= 0) return false;
    next += f.width;
  }
  return next == written_length + 1;
}

// True when a field of `layout` starts at `position` (or the layout ends
// just before it): a block boundary falls between two fields.
constexpr bool starts_field(std::span<const FieldDef> layout, int position) {
  for (const FieldDef& f : layout) {
    if (f.position == position || f.position + f.width == position) return true;
  }
  return false;
}

class FieldDecoder {
 public:
  // `record` may be shorter than the layout: positions it does not hold
  // read as blanks (so digits fields read 0). A digits field that starts
  // with "-" reads as the negative number zero_fill wrote.
  FieldDecoder(std::span<const FieldDef> layout, std::string_view record)
      : layout_(layout), reader_(record) {}

  void text(std::string& out);
  void character(char& out);
  void number(int& out);
  void number(float& out);
  void number(double& out);
  void number(std::int64_t& out);
  // One field per element, in order.
  template <size_t N>
  void text(std::array<std::string, N>& out) {
    for (std::string& s : out) text(s);
  }
  template <typename T, size_t N>
  void number(std::array<T, N>& out) {
    for (T& value : out) number(value);
  }

  // True when every call so far matched its FieldDef and the whole table has
  // been visited.
  bool finished() const { return in_step_ && next_ == layout_.size(); }
  bool in_step() const { return in_step_; }
  // Position of the next field to visit; one past the layout at its end.
  int position() const;

 private:
  const FieldDef* take(FieldKind kind, bool single_character = false);

  std::span<const FieldDef> layout_;
  FieldReader reader_;
  size_t next_ = 0;
  bool in_step_ = true;
};

class FieldEncoder {
 public:
  // Builds on `base`, which the caller gives at the length to be written
  // (blanks, or bytes to keep at positions no field covers).
  FieldEncoder(std::span<const FieldDef> layout, std::string base)
      : layout_(layout), writer_(std::move(base)) {}

  // Blank-filled and cut to the width.
  void text(const std::string& value);
  void character(char value);
  // Zero-filled to the width, in the precision of the value given.
  void number(int value);
  void number(float value);
  void number(double value);
  void number(std::int64_t value);
  // One field per element, in order.
  template <size_t N>
  void text(const std::array<std::string, N>& values) {
    for (const std::string& s : values) text(s);
  }
  template <typename T, size_t N>
  void number(const std::array<T, N>& values) {
    for (const T& value : values) number(value);
  }

  bool finished() const { return in_step_ && next_ == layout_.size(); }
  bool in_step() const { return in_step_; }
  int position() const;
  std::string take() { return writer_.take(); }

 private:
  const FieldDef* take_field_def(FieldKind kind, bool single_character = false);

  std::span<const FieldDef> layout_;
  FieldWriter writer_;
  size_t next_ = 0;
  bool in_step_ = true;
};

// A record decoded by running a codec's list of fields (`transfer(io, r)`,
// see above) through a FieldDecoder.
template <typename Record, typename Transfer>
Record decode_fields(std::span<const FieldDef> layout, std::string_view bytes, Transfer transfer) {
  Record r;
  FieldDecoder decoder(layout, bytes);
  transfer(decoder, r);
  assert(decoder.finished());
  return r;
}

// The bytes of `record` built on `base` by the same list through a
// FieldEncoder; exactly as long as `base`.
template <typename Record, typename Transfer>
std::string encode_fields(std::span<const FieldDef> layout, std::string base, const Record& record,
                          Transfer transfer) {
  const size_t length = base.size();
  FieldEncoder encoder(layout, std::move(base));
  transfer(encoder, record);
  assert(encoder.finished());
  std::string out = encoder.take();
  assert(out.size() == length);
  (void)length;
  return out;
}

}  // namespace firelog
