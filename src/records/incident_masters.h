// The two masters of the department's incident reporting that the incident
// report reads: the code description file KZR06001.DAT with its index
// KZR06001.IDX, and the department master FDMAST.DAT (record 1: the
// department's identifier and name). The suite creates neither file; their
// layouts are given as far as the suite reads them, and encoders exist so
// that demo data and tests can write them.
//
// As with the incident files, an encoder returns exactly the positions the
// layout covers, and a record shorter than its layout decodes its missing
// positions as blanks.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/registry.h"

namespace firelog {

// ---------------------------------------------------------------------------
// KZR06001.DAT: 400 bytes, positions 1-388 used. Each record holds the
// descriptions of up to ten codes of one group; KZR06001.IDX (15-byte
// entries) is keyed by the seven-character group key. Its row of the
// registry gives the numbers below.

inline constexpr int kCodeDescriptionRecordLength = kCodeDescriptionFile.record_length;
inline constexpr int kCodeDescriptionWrittenLength = kCodeDescriptionFile.written_length;
inline constexpr int kGroupKeyWidth = kCodeDescriptionFile.primary().key_width();
inline constexpr int kCodesPerGroup = 10;

struct CodeDescription {
  std::string code;         // 3 characters, compared by its last 1, 2 or 3
  std::string description;  // 35 characters
};

struct CodeDescriptionRecord {
  std::string group_key;  // 1-7
  std::array<CodeDescription, kCodesPerGroup> codes;
  char deletion_mark = ' ';  // 388; the incident report does not look at it

  // The description of the first code whose last n characters equal the
  // last n characters of `code` (n = the length of `code`, 1 to 3), as
  // stored (35 characters); empty when no code of the group matches.
  std::string description_of(std::string_view code) const;
};

// Layout code_description_layout() of the registry.

CodeDescriptionRecord decode_code_description(std::string_view record);
// Exactly kCodeDescriptionWrittenLength bytes.
std::string encode_code_description(const CodeDescriptionRecord& group);

// The key of KZR06001.IDX for a record as stored: positions 1-7.
std::string code_description_key(std::string_view record);

// The group key under which the description of a code of n digits (n = 1,
// 2 or 3), given as the text of its digits, is filed, for the base key of
// its classification (e.g. "1052100" for the type of situation found):
//   n = 1: the base key;
//   n = 2: the first five characters of the base, then the first digit
//          times 10 ("10".."90", or "X0" for 0);
//   n = 3: the first four characters of the base, then the first digit
//          times 100 ("100".."900", or "X00"); of that the first five
//          characters, then the second digit times 10 ("10".."90", "X0").
// So situation found 0, 5 is filed under "10521X0" and fixed property use
// 4, 0, 9 under "10914X0". A base shorter than seven characters is taken
// blank-filled. A code of another length, or holding a character other
// than a digit, gives an empty key, which no entry matches.
std::string code_group_key(std::string_view base, std::string_view code);

// ---------------------------------------------------------------------------
// FDMAST.DAT, the department master: 120 bytes; only record 1 is read, and
// of it positions 1-87 are described.

inline constexpr std::string_view kDepartmentMasterFileName = kDepartmentMasterFile.data_name;
inline constexpr int kDepartmentMasterRecordLength = kDepartmentMasterFile.record_length;
inline constexpr int kDepartmentMasterWrittenLength = kDepartmentMasterFile.written_length;

struct DepartmentMaster {
  std::string department_id;    // 1-5, printed after "FDID:"
  std::string department_name;  // 6-35
  // Fields the suite does not read, carried as text.
  std::string reserved_36;                 // 36
  std::array<std::string, 5> reserved_37;  // 37-86, ten characters each
  std::string reserved_87;                 // 87
};

// Layout department_master_layout() of the registry.

DepartmentMaster decode_department_master(std::string_view record);
// Exactly kDepartmentMasterWrittenLength bytes.
std::string encode_department_master(const DepartmentMaster& master);

}  // namespace firelog
