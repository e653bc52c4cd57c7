// The codec of a record file whose working form is a struct read and
// written field by field (attendance lines, EMS patient records, response
// records). What is the same for all of them is written once here: decode,
// encode, the rebuild's normalising rewrite, the primary index key of a
// record as read, and the layout table. What is a file's own (its layout
// and its list of members) is the CodecOf<Record> of its .cc, see
// record_codec_body.h.
//
// This header only declares the members, so that the registry can name
// them in its rows and any module can call them; the record file's .cc
// instantiates them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"

namespace firelog {

template <typename Record>
struct RecordCodec {
  // Decodes `bytes`; positions a shorter record lacks read as blanks (so
  // digits fields read 0), bytes beyond the record length are not looked
  // at.
  static Record decode(std::string_view bytes);
  // The written bytes of `record`: every field in its record form (texts
  // blank-filled and cut, numbers zero-filled), followed by whatever the
  // file keeps as read past its fields.
  static std::string encode(const Record& record);
  // encode(decode(bytes)): the rebuild's rewrite of a kept record.
  static std::string normalise(std::string_view bytes);
  // The key of the file's primary index for the record in `bytes`, as the
  // registry builds it (its digits fields zero-filled again).
  static std::string key_of(std::string_view bytes);
  // Every field in position order.
  static std::span<const FieldDef> layout();
};

}  // namespace firelog
