// The sort request and resume marker KZSORTK.DAT, by which a program asks
// KZSORT to put a file in order and tells the program that runs after it
// where to resume.
//
// KZSORTK.DAT holds one record of 50 bytes:
//   next program   10  text, the program KZSORT runs when it is done
//   return point    1  one digit, read by that program at start-up
//   sort file      14  text, the file to sort (name and extension only)
//   record length   4  the sort file's record length as a 4-byte real
//   reserved       21  blanks; nobody reads them
// An absent file and a file of length 0 both mean that nothing is pending.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/fields.h"
#include "records/file_names.h"

namespace firelog {

namespace sort_request {
inline constexpr FieldDef kNextProgram{"next program", 1, 10};
inline constexpr FieldDef kReturnPoint{"return point", 11, 1};
inline constexpr FieldDef kSortFile{"sort file", 12, 14};
inline constexpr FieldDef kRecordLength{"record length", 26, 4, FieldKind::kReal4};
inline constexpr FieldDef kReserved{"reserved", 30, 21};
}  // namespace sort_request

// The fields of KZSORTK.DAT in record order, for tools that show records.
std::span<const FieldDef> sort_request_layout();

struct SortRequest {
  std::string next_program;  // without trailing blanks
  char return_point = '0';   // the byte as stored, normally "0" to "7"
  std::string sort_file;     // without trailing blanks
  int record_length = 0;

  bool operator==(const SortRequest&) const = default;
};

// The 50 bytes of the request record. Texts longer than their field are cut.
std::string encode_sort_request(const SortRequest& request);

// Reads a request record of at least 50 bytes. A record too short, a record
// length that is not a whole number from 0 to kLargestSortRecord, a blank
// next program or sort file, or a sort file named with a path ("/", "..") is
// a Corruption saying which.
Status decode_sort_request(std::string_view record, SortRequest* request);

// Reads the pending request. Status ok with `request` empty: nothing is
// pending. A file shorter than one record, or one that does not decode, is a
// Corruption; a file that cannot be read is an IOError. The file is left as
// it is.
Status read_request(const Directory& data, std::optional<SortRequest>* request);

// Writes `request` as the whole of KZSORTK.DAT (replacing any earlier one in
// one step, so a reader never sees half a request).
Status write_request(const Directory& data, const SortRequest& request);

// The resume marker of a program that hands over without a sort: `program`
// as next program and as sort file, record length 0.
Status write_resume_marker(const Directory& data, std::string_view program, int return_point);

// Called once at start-up by a program that resumes: the return point left
// for it, or nullopt when none is pending (no file, an empty file, or no
// digit at the return point's position). The file is deleted either way, so
// a return point is acted on once; `status`, when given, says whether the
// deletion succeeded. A marker that cannot be read is left where it is,
// for the next start, and nullopt comes back with the failed read in
// `status`.
std::optional<int> take_return_point(const Directory& data, Status* status = nullptr);

// Called at start-up by the programs that never resume: deletes any
// request left on disk.
Status discard_request(const Directory& data);

// Why KZSORT may not carry `request` out, in capitals for the message line;
// empty when it may: the file it names is one the suite has KZSORT sort (an
// index, or a work file sorted whole) and the record length is that file's.
// A resume marker (record length 0) sorts nothing and may always pass.
std::string sort_request_refusal(const SortRequest& request);

}  // namespace firelog
