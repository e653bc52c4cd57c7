/*
 * Translates the code description groups and the department master between stored bytes and
 * structs. For each file a FieldDef table gives the positions and a transfer function visits the
 * struct's members in the table's order, so one list serves both decoding and encoding. A code is
 * looked up in two steps: code_group_key works out which group record to fetch, and description_of
 * then picks the entry inside the decoded record.
 */
#include "records/incident_masters.h"

#include <algorithm>
#include <iterator>

#include "base/common.h"
#include "records/field_cursor.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr FieldKind kT = FieldKind::kText;

// KZR06001.DAT: the group key, then code k at 8 + 38 x (k - 1) and its
// description three positions further.
constexpr FieldDef kCodeDescription[] = {
    {"group_key", 1, 7, kT},        {"code_1", 8, 3, kT},           {"description_1", 11, 35, kT},
    {"code_2", 46, 3, kT},          {"description_2", 49, 35, kT},  {"code_3", 84, 3, kT},
    {"description_3", 87, 35, kT},  {"code_4", 122, 3, kT},         {"description_4", 125, 35, kT},
    {"code_5", 160, 3, kT},         {"description_5", 163, 35, kT}, {"code_6", 198, 3, kT},
    {"description_6", 201, 35, kT}, {"code_7", 236, 3, kT},         {"description_7", 239, 35, kT},
    {"code_8", 274, 3, kT},         {"description_8", 277, 35, kT}, {"code_9", 312, 3, kT},
    {"description_9", 315, 35, kT}, {"code_10", 350, 3, kT},        {"description_10", 353, 35, kT},
    {"deletion_mark", 388, 1, kT},
};
static_assert(covers_exactly(kCodeDescription, kCodeDescriptionWrittenLength));
// The group key, ten pairs and the mark make 22 entries. transfer_code_description walks the array
// of kCodesPerGroup pairs, so the table and that constant must change together.
static_assert(std::size(kCodeDescription) == 1 + 2 * kCodesPerGroup + 1);

// FDMAST.DAT, as far as it is read.
constexpr FieldDef kDepartmentMaster[] = {
    {"department_id", 1, 5, kT},   {"department_name", 6, 30, kT}, {"reserved_36", 36, 1, kT},
    {"reserved_37_1", 37, 10, kT}, {"reserved_37_2", 47, 10, kT},  {"reserved_37_3", 57, 10, kT},
    {"reserved_37_4", 67, 10, kT}, {"reserved_37_5", 77, 10, kT},  {"reserved_87", 87, 1, kT},
};
static_assert(covers_exactly(kDepartmentMaster, kDepartmentMasterWrittenLength));

constexpr int kCodeWidth = 3;

// True for an empty string as well, so code_group_key tests for emptiness first.
bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The lead character of a digit times 10 or 100: the digit itself, or "X"
// for 0.
char group_digit(char digit) { return digit == '0' ? 'X' : digit; }

// The members of each working form in the order of its table, one call per
// field. Decoding and encoding both run through these lists.
template <typename Io, typename Record>
void transfer_code_description(Io& io, Record& r) {
  io.text(r.group_key);
  for (auto& c : r.codes) {
    io.text(c.code);
    io.text(c.description);
  }
  io.character(r.deletion_mark);
}

template <typename Io, typename Record>
void transfer_department_master(Io& io, Record& r) {
  io.text(r.department_id);
  io.text(r.department_name);
  io.text(r.reserved_36);
  // The array takes the five table entries from position 37 to 86 in one call.
  io.text(r.reserved_37);
  io.text(r.reserved_87);
}

}  // namespace

std::span<const FieldDef> code_description_layout() { return kCodeDescription; }
std::span<const FieldDef> department_master_layout() { return kDepartmentMaster; }

// Tries the codes in stored order and returns the first hit. For "5", n is 1 and just the last
// character of a stored code counts, so "005" and "415" would both match; for "15", "415" matches
// and "005" does not.
std::string CodeDescriptionRecord::description_of(std::string_view code) const {
  size_t n = code.size();
  if (n < 1 || n > static_cast<size_t>(kCodeWidth)) return std::string();
  for (const CodeDescription& c : codes) {
    // A default-constructed group has empty codes, and substr throws when its start is past the
    // end. Filling to 3 characters keeps the offset 3 - n valid.
    std::string stored = blank_fill(c.code, kCodeWidth);
    if (std::string_view(stored).substr(kCodeWidth - n) == code) return c.description;
  }
  return std::string();
}

CodeDescriptionRecord decode_code_description(std::string_view record) {
  return decode_fields<CodeDescriptionRecord>(
      kCodeDescription, record, [](auto& io, auto& r) { transfer_code_description(io, r); });
}

std::string encode_code_description(const CodeDescriptionRecord& group) {
  return encode_fields(kCodeDescription, std::string(kCodeDescriptionWrittenLength, ' '), group,
                       [](auto& io, auto& r) { transfer_code_description(io, r); });
}

std::string code_description_key(std::string_view record) {
  return build_key(kCodeDescriptionFile.primary(), record);
}

std::string code_group_key(std::string_view base, std::string_view code) {
  if (code.empty() || code.size() > static_cast<size_t>(kCodeWidth) || !all_digits(code)) {
    return std::string();
  }
  std::string key = blank_fill(base, kGroupKeyWidth);
  if (code.size() == 1) return key;
  // For base "1052100", code "32" gives "10521" + "3" + "0", which is "1052130".
  if (code.size() == 2) return key.substr(0, 5) + group_digit(code[0]) + "0";
  // The last digit never enters the key, so codes 210 to 219 share one group: a base starting
  // "1091" gives "1091210" for all of them. description_of tells them apart afterwards.
  return key.substr(0, 4) + group_digit(code[0]) + group_digit(code[1]) + "0";
}

DepartmentMaster decode_department_master(std::string_view record) {
  return decode_fields<DepartmentMaster>(
      kDepartmentMaster, record, [](auto& io, auto& r) { transfer_department_master(io, r); });
}

std::string encode_department_master(const DepartmentMaster& master) {
  return encode_fields(kDepartmentMaster, std::string(kDepartmentMasterWrittenLength, ' '), master,
                       [](auto& io, auto& r) { transfer_department_master(io, r); });
}

}  // namespace firelog
