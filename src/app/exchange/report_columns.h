// The columns of a report as the import reads them and the export writes
// them: one row per report, each column filling fields of the incident
// record (KZR04001.DAT), of the response record (KZR25003.DAT) or of both
// (the response record keeps a copy of the incident's date, time and
// location). Widths and forms come from the files' layouts in the registry.
//
// The forms of the values:
//   report number   the call number, "-", the suffix: "1042-00" (a bare call
//                   number is suffix 00)
//   text            as stored, at most the field's width
//   number          decimal digits, at most the field's width
//   choice          one of the characters listed (codes and Y/N)
//   code            the digits of a coded classification, as many as the
//                   code has ("11", "419")
//   date            YYYY-MM-DD (a year from 1969 to 2068) or YYMMDD, a day
//                   of the calendar (February 29 in years that divide by 4)
//   time            hhmm or hh:mm, at most 24:00
//   telephone       AAA-EEE-NNNN
//   list            values separated by blanks ("1 5 12")
//   lines           lines of text separated by line ends, each at most the
//                   width of a line
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/fields.h"

namespace firelog {

enum class ColumnForm {
  kReportNumber,
  kText,
  kNumber,
  kAmountText,  // digits kept right-justified in a text field (the dollar loss)
  kHundredths,  // a number with up to two decimals, stored in hundredths
  kChoice,
  kCode,
  kDate,
  kTime,
  kTelephone,
  kList,
  kLines,
};

// What the values of a list are.
enum class ListOf { kNone, kDepartments, kStations, kUnits, kBattalions };

struct ReportColumn {
  std::string_view name;
  ColumnForm form;
  // The field of the incident record and of the response record the column
  // fills, or for several fields the stem of their names: stem_1, stem_2 ...
  // (codes, lists, lines), stem_month, stem_day, stem_year (a date of the
  // incident record), stem_area, stem_exchange, stem_number or stem_line (a
  // telephone). Empty: the record has no such field.
  std::string_view incident;
  std::string_view response;
  std::string_view choices = {};  // kChoice: the characters allowed
  ListOf list = ListOf::kNone;
  // A classification code of the incident: the base key of its group in the
  // code descriptions KZR06001.DAT.
  std::string_view description_base = {};
};

// Every column, in the order the export writes them.
std::span<const ReportColumn> report_columns();
const ReportColumn* find_report_column(std::string_view name);

// The fields a column fills in each record (see ReportColumn; none where
// its stem is empty), found in the layouts once.
struct ColumnFields {
  std::vector<const FieldDef*> incident;
  std::vector<const FieldDef*> response;
};
// The fields of `c`, a column of report_columns().
const ColumnFields& fields_of(const ReportColumn& c);

// `s` without blanks (and tabs) at either end.
std::string trim_blanks(std::string_view s);
// A stored report number as the columns write it: "1042  00" is "1042-00".
std::string report_number_text(std::string_view stored);

}  // namespace firelog
