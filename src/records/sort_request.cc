/*
 * Turns the one-record request file into a SortRequest and back, and keeps it on disk as the
 * single message passed from one program to the next. Reading goes from the file's bytes through
 * decode_sort_request, which checks form alone; whether the suite sorts the named file at that
 * length is a separate question, answered by sort_request_refusal, which read_request does not
 * ask. A program that resumes calls take_return_point instead, which looks at one byte and deletes
 * the file.
 */
#include "records/sort_request.h"

#include <cassert>
#include <cmath>

#include "base/common.h"
#include "records/registry.h"
#include "records/sort.h"

namespace firelog {
namespace {

constexpr FieldDef kLayout[] = {
    sort_request::kNextProgram,  sort_request::kReturnPoint, sort_request::kSortFile,
    sort_request::kRecordLength, sort_request::kReserved,
};

// A sort request is one record; a file much longer is none.
constexpr std::uint64_t kLargestRequestFile = 4096;

}  // namespace

std::span<const FieldDef> sort_request_layout() { return kLayout; }

std::string encode_sort_request(const SortRequest& request) {
  FieldWriter writer(kSortRequestLength);
  writer.text(sort_request::kNextProgram, request.next_program)
      .character(sort_request::kReturnPoint, request.return_point)
      .text(sort_request::kSortFile, request.sort_file)
      .real(sort_request::kRecordLength, request.record_length);
  std::string record = writer.take();
  assert(record.size() == static_cast<size_t>(kSortRequestLength));
  return record;
}

// A record longer than the request is accepted and its further bytes are not looked at. The fields
// gather in a local value, so on any Corruption the caller's `request` keeps what it held.
Status decode_sort_request(std::string_view record, SortRequest* request) {
  if (record.size() < static_cast<size_t>(kSortRequestLength)) {
    return Status::corruption(std::string(kSortRequestFile) + " holds " +
                              std::to_string(record.size()) + " bytes, not a whole request of " +
                              std::to_string(kSortRequestLength));
  }
  FieldReader reader(record);
  SortRequest out;
  out.next_program = trimmed(reader.text(sort_request::kNextProgram));
  out.return_point = reader.character(sort_request::kReturnPoint);
  out.sort_file = trimmed(reader.text(sort_request::kSortFile));
  double length = reader.real(sort_request::kRecordLength);
  // The range is tested before the cast to int below, which is undefined for a value int cannot
  // hold. A NaN passes both range tests but is unequal to its own floor, so it is refused too;
  // 128.5 fails on the floor as well.
  if (length < 0 || length > kLargestSortRecord || length != std::floor(length)) {
    return Status::corruption(std::string(kSortRequestFile) + " gives a record length of " +
                              number_text(length));
  }
  out.record_length = static_cast<int>(length);
  if (out.next_program.empty()) {
    return Status::corruption(std::string(kSortRequestFile) + " names no program to run next");
  }
  if (out.sort_file.empty()) {
    return Status::corruption(std::string(kSortRequestFile) + " names no file to sort");
  }
  // The sort file is a file of the data directory, named without drive or
  // path; a name that leads elsewhere is not followed.
  if (out.sort_file == "." || out.sort_file == ".." ||
      out.sort_file.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return Status::corruption(std::string(kSortRequestFile) + " names a sort file with a path: \"" +
                              out.sort_file + "\"");
  }
  *request = std::move(out);
  return Status::ok();
}

Status read_request(const Directory& data, std::optional<SortRequest>* request) {
  // Emptied first, so a caller never finds an earlier request here after a failure or when nothing
  // is pending.
  request->reset();
  std::string bytes;
  if (Status s = data.read_whole(kSortRequestFile, bytes, kLargestRequestFile); !s.is_ok()) {
    if (s.is_not_found()) return Status::ok();
    return s.code() == Status::Code::kCorruption
               ? s
               : Status::io_error("cannot read " + data.path(kSortRequestFile).string() + ": " +
                                  reason_of(s));
  }
  // Has to come before decoding, which would report 0 bytes as a record too short.
  if (bytes.empty()) return Status::ok();
  SortRequest decoded;
  if (Status s = decode_sort_request(bytes, &decoded); !s.is_ok()) return s;
  *request = std::move(decoded);
  return Status::ok();
}

Status write_request(const Directory& data, const SortRequest& request) {
  return data.write_all(kSortRequestFile, encode_sort_request(request));
}

Status write_resume_marker(const Directory& data, std::string_view program, int return_point) {
  // The digit is made by adding to '0', so 10 would be stored as ':', which take_return_point does
  // not accept as a digit.
  assert(return_point >= 0 && return_point <= 9);
  // The program's name stands in for the sort file because decode_sort_request refuses a blank
  // one; the length of 0 is what marks that nothing is to be sorted.
  SortRequest marker{std::string(program), static_cast<char>('0' + return_point),
                     std::string(program), 0};
  return write_request(data, marker);
}

std::optional<int> take_return_point(const Directory& data, Status* status) {
  std::optional<std::string> bytes;
  std::string read;
  if (Status s = data.read_whole(kSortRequestFile, read, kLargestRequestFile); s.is_ok()) {
    bytes = std::move(read);
  } else if (!s.is_not_found()) {
    // A marker that cannot be read is kept for the next start rather than
    // taken for none: the program would begin again from its start.
    if (status) *status = s;
    return std::nullopt;
  }
  // Deleted before the byte is judged, so a file with no usable digit goes too. A failed deletion
  // shows only in `status`; the digit is still returned.
  Status removed = data.remove(kSortRequestFile);
  if (status) *status = removed;
  // Field positions count from 1: position 11 is index 10, so a file of 11 bytes is long enough,
  // even though decode_sort_request would refuse it.
  size_t at = static_cast<size_t>(sort_request::kReturnPoint.position - 1);
  if (!bytes || bytes->size() <= at) return std::nullopt;
  char digit = (*bytes)[at];
  if (digit < '0' || digit > '9') return std::nullopt;
  return digit - '0';
}

Status discard_request(const Directory& data) { return data.remove(kSortRequestFile); }

std::string sort_request_refusal(const SortRequest& request) {
  // Tested before the name is looked up, since a resume marker has a program's name in the sort
  // file field.
  if (request.record_length == 0) return {};
  const std::optional<int> length = sort_record_length(request.sort_file);
  if (!length) {
    return upper_case(request.sort_file) + " IS NO FILE THE SUITE SORTS";
  }
  if (*length != request.record_length) {
    return upper_case(request.sort_file) + " HAS RECORDS OF " + std::to_string(*length) +
           " BYTES, NOT " + std::to_string(request.record_length);
  }
  return {};
}

}  // namespace firelog
