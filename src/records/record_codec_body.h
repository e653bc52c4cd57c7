// The members of RecordCodec, for the .cc of a record file to instantiate.
// That .cc specialises CodecOf<Record> with what is the file's own:
//
//   template <>
//   struct CodecOf<AttendanceRecord> {
//     static constexpr const FileDef& kFile = kAttendanceFile;  // its registry row
//     static constexpr FieldDef kLayout[] = {...};  // positions 1..written_length
//     template <typename Io, typename R>
//     static void transfer(Io& io, R& r) { io.text(r.report_number); ... }
//   };
//   template struct RecordCodec<AttendanceRecord>;
//
// `transfer` lists the members in the order of the table (field_cursor.h);
// decoding and encoding both run through it. A file that keeps bytes past
// its fields as read adds
//
//     static void read_rest(std::string_view bytes, Record& r);
//     static std::string rest(const Record& r);  // appended to the fields
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "records/field_cursor.h"
#include "records/record_codec.h"
#include "records/registry.h"

namespace firelog {

template <typename Record>
struct CodecOf;

namespace codec_detail {

template <typename C, typename Record>
concept KeepsRest = requires(std::string_view bytes, Record& r, const Record& c) {
  C::read_rest(bytes, r);
  { C::rest(c) } -> std::convertible_to<std::string>;
};

}  // namespace codec_detail

template <typename Record>
Record RecordCodec<Record>::decode(std::string_view bytes) {
  using C = CodecOf<Record>;
  static_assert(covers_exactly(C::kLayout, C::kFile.written_length));
  Record r =
      decode_fields<Record>(C::kLayout, bytes, [](auto& io, auto& rec) { C::transfer(io, rec); });
  if constexpr (codec_detail::KeepsRest<C, Record>) C::read_rest(bytes, r);
  return r;
}

template <typename Record>
std::string RecordCodec<Record>::encode(const Record& record) {
  using C = CodecOf<Record>;
  std::string base(static_cast<size_t>(C::kFile.written_length), ' ');
  if constexpr (codec_detail::KeepsRest<C, Record>) base += C::rest(record);
  return encode_fields(C::kLayout, std::move(base), record,
                       [](auto& io, auto& rec) { C::transfer(io, rec); });
}

template <typename Record>
std::string RecordCodec<Record>::normalise(std::string_view bytes) {
  return encode(decode(bytes));
}

template <typename Record>
std::string RecordCodec<Record>::key_of(std::string_view bytes) {
  return build_key(CodecOf<Record>::kFile.primary(), bytes);
}

template <typename Record>
std::span<const FieldDef> RecordCodec<Record>::layout() {
  return CodecOf<Record>::kLayout;
}

}  // namespace firelog
