// Test support for the diskette programs: the records of the files they copy,
// written byte by byte at the positions of their layouts, and the files of
// the volumes of drive A (diskettes/A/1, diskettes/A/2, ... in the data
// directory).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/drive.h"
#include "support/scenario.h"

namespace firelog::testing {

// KZR25001.DAT, 30 bytes: ID 1-5, name 6-25, deletion mark 26, 27-30
// unwritten (here "tail", so a copy byte for byte shows).
std::string mutual_aid_record(std::string_view id, std::string_view name,
                              std::string_view mark = " ");
// KZR25002.DAT, 60 bytes: report number 1-8, ID number 9-13 (digits), name
// 14-33, deletion mark 56.
std::string attendance_record(std::string_view report, std::string_view id,
                              std::string_view mark = " ");
// KZR25003.DAT, 1145 bytes: report number 1-8, details 270-319, call date
// yymmdd 920-925, deletion mark 930.
std::string response_record(std::string_view report, std::string_view yymmdd,
                            std::string_view mark = " ");
// KZR25004.DAT, 120 bytes: report number 1-8, patient number 9-11
// (digits), patient name 12-41, deletion mark 118.
std::string ems_record(std::string_view report, std::string_view patient,
                       std::string_view mark = " ");

// The header of a back-up file on diskette, record length `length`: date,
// part number and last-part mark as the 4-byte reals given, then blanks.
std::string backup_header(std::string_view date, std::string_view part, std::string_view last,
                          int length);
// 4-byte reals of the headers.
inline const std::string kPart1 = bytes({0x00, 0x00, 0x00, 0x81});
inline const std::string kPart2 = bytes({0x00, 0x00, 0x00, 0x82});
inline const std::string kPart3 = bytes({0x00, 0x00, 0x40, 0x82});
inline const std::string kContinues = bytes({0x00, 0x00, 0x00, 0x00});
inline const std::string kLastPart = bytes({0x00, 0x00, 0x80, 0x81});
// 123185 (December 31, 85), 011586, 022885 and 022984 as dates of headers.
inline const std::string kDec3185 = bytes({0x80, 0x98, 0x70, 0x91});
inline const std::string kJan1586 = bytes({0x00, 0x08, 0x35, 0x8E});
inline const std::string kFeb2885 = bytes({0x00, 0xCA, 0x32, 0x8F});
inline const std::string kFeb2984 = bytes({0x00, 0x90, 0x33, 0x8F});

inline const std::string kPart4 = bytes({0x00, 0x00, 0x00, 0x83});
inline const std::string kPart5 = bytes({0x00, 0x00, 0x20, 0x83});

// A drive for a machine that stands for `drive`, which the test keeps, so
// the volumes outlive the run.
std::unique_ptr<Drive> lend(Drive& drive);

// The name of `file` on volume `volume` of drive A.
std::string on_volume(int volume, std::string_view file);

}  // namespace firelog::testing
