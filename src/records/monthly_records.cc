/*
 * Turns the monthly summary lines, value and loss details and report summaries into fixed-position
 * records and back. Constant field tables give the positions, and each encoder and its decoder use
 * the same entries. Summary lines and report summaries share their key fields and the helpers that
 * move six reals at a time. The value and loss pair handles its fields singly, because its kind is
 * stored as a number and again as a letter.
 */
#include "records/monthly_records.h"

#include <cassert>

#include "base/common.h"

namespace firelog {
namespace {

// clang-format off
constexpr FieldDef kLineKeyCode{"key_code", 1, 5};
constexpr FieldDef kLineQualifier{"qualifier", 6, 8};
constexpr FieldDef kSummaryLineFields[] = {
    kLineKeyCode, kLineQualifier,
    {"column_1", 14, 8, FieldKind::kReal8}, {"column_2", 22, 8, FieldKind::kReal8},
    {"column_3", 30, 8, FieldKind::kReal8}, {"column_4", 38, 8, FieldKind::kReal8},
    {"column_5", 46, 8, FieldKind::kReal8}, {"column_6", 54, 8, FieldKind::kReal8},
};

// Group and kind together fill the five places of a key code: content gives "031" and "02", so its
// key starts "03102", followed by the report number.
constexpr FieldDef kDetailGroup{"key_group", 1, 3};
constexpr FieldDef kDetailKind{"kind", 4, 2, FieldKind::kDigits};
constexpr FieldDef kDetailReport{"report_number", 6, 8};
constexpr FieldDef kDetailValue{"value", 14, 8, FieldKind::kReal8};
constexpr FieldDef kDetailLoss{"loss", 22, 8, FieldKind::kReal8};
constexpr FieldDef kDetailAddress{"address", 30, 30};
constexpr FieldDef kDetailLetter{"kind_letter", 60, 1};
constexpr FieldDef kValueLossFields[] = {
    kDetailGroup, kDetailKind, kDetailReport, kDetailValue, kDetailLoss, kDetailAddress,
    kDetailLetter,
};

// Follows directly on the six totals: 14 + 6 x 8 = 62.
constexpr FieldDef kRecordMonthEnd{"month_end", 62, 6};
constexpr FieldDef kSummaryRecordFields[] = {
    kLineKeyCode, kLineQualifier,
    {"total_1", 14, 8, FieldKind::kReal8}, {"total_2", 22, 8, FieldKind::kReal8},
    {"total_3", 30, 8, FieldKind::kReal8}, {"total_4", 38, 8, FieldKind::kReal8},
    {"total_5", 46, 8, FieldKind::kReal8}, {"total_6", 54, 8, FieldKind::kReal8},
    kRecordMonthEnd,
};
// clang-format on

// The key group of every value and loss detail.
constexpr std::string_view kDetailKeyGroup = "031";

// The six reals from position 14 of either layout.
constexpr std::span<const FieldDef> kLineColumns{kSummaryLineFields + 2, kSummaryColumns};
// The offset 2 steps over key code and qualifier; a field put in front of total_1 would need a
// larger one.
constexpr std::span<const FieldDef> kRecordTotals{kSummaryRecordFields + 2, kSummaryColumns};

// The array's size sets the loop, so `fields` must hold at least six entries, in column order.
void write_columns(FieldWriter& w, std::span<const FieldDef> fields, const SummaryColumns& c) {
  for (size_t k = 0; k < c.size(); ++k) w.real(fields[k], c[k]);
}

SummaryColumns read_columns(const FieldReader& r, std::span<const FieldDef> fields) {
  SummaryColumns c{};
  for (size_t k = 0; k < c.size(); ++k) c[k] = r.real(fields[k]);
  return c;
}

}  // namespace

char kind_letter(ValueKind kind) {
  switch (kind) {
    case ValueKind::kStructure:
      return 'S';
    case ValueKind::kContent:
      return 'C';
    case ValueKind::kVehicle:
      return 'V';
  }
  // Reached only by a value outside the three enumerators; it gets the structure letter, matching
  // the fallback in decode_value_loss.
  return 'S';
}

std::span<const FieldDef> summary_line_layout() { return kSummaryLineFields; }
std::span<const FieldDef> value_loss_layout() { return kValueLossFields; }
std::span<const FieldDef> summary_record_layout() { return kSummaryRecordFields; }

std::string encode_summary_line(const SummaryLine& line) {
  FieldWriter w(kSummaryLineWritten);
  w.text(kLineKeyCode, line.key_code).text(kLineQualifier, line.qualifier);
  write_columns(w, kLineColumns, line.columns);
  assert(w.record().size() == static_cast<size_t>(kSummaryLineWritten));
  return w.take();
}

SummaryLine decode_summary_line(std::string_view record) {
  FieldReader r(record);
  // The values are matched to the members of SummaryLine by order alone; swapping its two strings
  // would still compile but exchange key code and qualifier.
  return SummaryLine{r.text(kLineKeyCode), r.text(kLineQualifier), read_columns(r, kLineColumns)};
}

std::string encode_value_loss(const ValueLossDetail& detail) {
  FieldWriter w(kValueLossWritten);
  // The key group is a constant and is not kept in ValueLossDetail. Number and letter both come
  // from `detail.kind`, so they can't disagree: a vehicle gets "03" here and "V" at position 60.
  w.text(kDetailGroup, kDetailKeyGroup)
      .number(kDetailKind, static_cast<int>(detail.kind))
      .text(kDetailReport, detail.report_number)
      .real(kDetailValue, detail.value)
      .real(kDetailLoss, detail.loss)
      .text(kDetailAddress, detail.address)
      .character(kDetailLetter, kind_letter(detail.kind));
  assert(w.record().size() == static_cast<size_t>(kValueLossWritten));
  return w.take();
}

ValueLossDetail decode_value_loss(std::string_view record) {
  FieldReader r(record);
  ValueLossDetail d;
  long long kind = r.integer(kDetailKind);
  // The range is checked before the cast, so no value without an enumerator gets into `kind`. A
  // stored "07" becomes structure, and encoding that detail again writes "01" and "S".
  d.kind = kind >= 1 && kind <= 3 ? static_cast<ValueKind>(kind) : ValueKind::kStructure;
  d.report_number = r.text(kDetailReport);
  d.value = r.real(kDetailValue);
  d.loss = r.real(kDetailLoss);
  d.address = r.text(kDetailAddress);
  return d;
}

std::string encode_summary_record(const SummaryRecord& record) {
  FieldWriter w(kSummaryRecordWritten);
  w.text(kLineKeyCode, record.key_code).text(kLineQualifier, record.qualifier);
  write_columns(w, kRecordTotals, record.totals);
  w.text(kRecordMonthEnd, record.month_end);
  assert(w.record().size() == static_cast<size_t>(kSummaryRecordWritten));
  return w.take();
}

SummaryRecord decode_summary_record(std::string_view record) {
  FieldReader r(record);
  return SummaryRecord{r.text(kLineKeyCode), r.text(kLineQualifier), read_columns(r, kRecordTotals),
                       r.text(kRecordMonthEnd)};
}

// The leading zeros keep text order the same as number order: "00901" sorts before "01101", while
// a bare "901" would sort after "1101".
std::string summary_key_code(int code) { return zero_fill(code, kKeyCodeWidth); }

}  // namespace firelog
