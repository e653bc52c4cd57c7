// The work files of the monthly processing, written afresh by each creation
// run of KZA27004 and read by the monthly report printers KZA27008 and
// KZA27009, and the report summaries those printers leave.
//
// KZR25007.DAT, summary lines: 75 bytes, positions 1-61 written.
//   1-13   summary key: a five-digit key code and an 8-character qualifier
//   14-61  six columns, 8-byte reals
//   62-75  never written
// KZR25006.DAT, value and loss details: 65 bytes, positions 1-60 written.
//   1-13   key: "031", the kind ("01" structure, "02" content, "03"
//          vehicle), the report number
//   14-21  estimated value, 8-byte real
//   22-29  estimated loss, 8-byte real
//   30-59  the first 30 characters of the incident address
//   60     kind letter: "S", "C" or "V"
//   61-65  never written
// KZR25008.DAT, report summaries (and KZR25010.DAT, which function 3 of
// KZA27004 makes of it): 128 bytes, positions 1-67 written, one record per
// summary key in key order.
//   1-13   summary key, as in KZR25007.DAT
//   14-61  the six totals of the key's lines, 8-byte reals
//   62-67  the month-end date, yymmdd
//   68-128 never written
// RPTDAT.DAT: one text line, the month-end date as mmddyy, then CR LF.
//
// Both work files are sorted by KZSORT on their whole records, so the lines
// of one key come together.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/registry.h"

namespace firelog {

inline constexpr std::string_view kSummaryLineFile = kMonthlySummaryFile.data_name;
inline constexpr std::string_view kValueLossFile = kMonthlyDetailsFile.data_name;
inline constexpr std::string_view kSummariesWorkFile = kMonthlyWorkFile.data_name;
inline constexpr std::string_view kSummariesFile = kReportSummariesFile.data_name;
inline constexpr std::string_view kMonthEndFile = kMonthEndDateFile.data_name;

inline constexpr int kSummaryLineLength = kMonthlySummaryFile.record_length;
inline constexpr int kSummaryLineWritten = kMonthlySummaryFile.written_length;
inline constexpr int kValueLossLength = kMonthlyDetailsFile.record_length;
inline constexpr int kValueLossWritten = kMonthlyDetailsFile.written_length;
inline constexpr int kSummaryRecordLength = kMonthlyWorkFile.record_length;
inline constexpr int kSummaryRecordWritten = kMonthlyWorkFile.written_length;

inline constexpr int kSummaryColumns = 6;
inline constexpr int kKeyCodeWidth = 5;
inline constexpr int kQualifierWidth = 8;
inline constexpr int kSummaryKeyWidth = kKeyCodeWidth + kQualifierWidth;
inline constexpr int kValueLossAddressWidth = 30;

using SummaryColumns = std::array<double, kSummaryColumns>;

// Key code `code` as the five digits of a summary key (1101 is "01101").
std::string summary_key_code(int code);

// One line of KZR25007.DAT.
struct SummaryLine {
  std::string key_code;   // five digits
  std::string qualifier;  // 8 characters, blank-filled
  SummaryColumns columns{};

  std::string key() const { return key_code + qualifier; }
  bool operator==(const SummaryLine&) const = default;
};

// The kinds of value and loss, in key order.
enum class ValueKind { kStructure = 1, kContent = 2, kVehicle = 3 };

// One record of KZR25006.DAT.
struct ValueLossDetail {
  ValueKind kind = ValueKind::kStructure;
  std::string report_number;  // 8
  double value = 0;
  double loss = 0;
  std::string address;  // the first 30 characters are kept

  bool operator==(const ValueLossDetail&) const = default;
};

// One record of KZR25008.DAT and KZR25010.DAT.
struct SummaryRecord {
  std::string key_code;
  std::string qualifier;
  SummaryColumns totals{};
  std::string month_end;  // yymmdd

  bool operator==(const SummaryRecord&) const = default;
};

// The kind letter of the detail records: "S", "C" or "V".
char kind_letter(ValueKind kind);

// Each encoder gives exactly the written positions of its record; each
// decoder reads a record of at least that many bytes (positions a shorter
// record lacks read as blanks, reals as 0). A kind that is not "01" to "03"
// decodes as structure; the letter at position 60 is not looked at.
std::string encode_summary_line(const SummaryLine& line);
SummaryLine decode_summary_line(std::string_view record);
std::string encode_value_loss(const ValueLossDetail& detail);
ValueLossDetail decode_value_loss(std::string_view record);
std::string encode_summary_record(const SummaryRecord& record);
SummaryRecord decode_summary_record(std::string_view record);

}  // namespace firelog
