// The screens of LOGPOST, in screen-number order, the entry fields of its
// editing screens, and where the texts filled in beside them stand.
#pragma once

#include <array>
#include <span>

#include "entry/block_editor.h"
#include "screen/editors.h"
#include "screen/entry_fields.h"
#include "screen/screen.h"

namespace firelog::logpost {

// Screen numbers: positions in screen_tables().
inline constexpr int kMenuScreen = 1;       // KZS25001
inline constexpr int kSelectionScreen = 2;  // KZS25002
inline constexpr int kResponseScreen = 3;   // KZS25003
inline constexpr int kEquipmentScreen = 4;  // KZS25004
inline constexpr int kAnalysisScreen = 5;   // KZS25005

std::span<const ScreenTable> screen_tables();

// KZS25001: the function chosen, on its "_ - SELECT FUNCTION".
inline constexpr EntryField kMenuFunction = number_field(19, 31, 1, 1, 4);

// The report number in hand, on each editing screen.
inline constexpr EntryField kResponseReportShown = text_field(2, 40, 9);
inline constexpr EntryField kEquipmentReportShown = text_field(3, 40, 9);
inline constexpr EntryField kAnalysisReportShown = text_field(2, 40, 9);

// KZS25003: the fields by number (1-based) and the groups the field loop
// moves through.
inline constexpr int kResponseFieldCount = 69;
inline constexpr int kMonthField = 1;
inline constexpr int kDayField = 2;
inline constexpr int kYearField = 3;
inline constexpr int kHoursField = 4;
inline constexpr int kMinutesField = 5;
inline constexpr int kActivityField = 6;
inline constexpr int kMutualAidField = 7;
inline constexpr int kFirstDepartmentField = 8;  // 12 department ID numbers
inline constexpr int kFirstStationField = 20;    // 10 responding stations
inline constexpr int kFirstUnitField = 30;       // 20 responding units
inline constexpr int kFirstBattalionField = 50;  // 3 battalions toned
inline constexpr int kAlertedChiefField = 53;    // chief, deputy, chaplain, other
inline constexpr int kAlertedOtherField = 56;
inline constexpr int kOtherNameField = 57;
inline constexpr int kPoliceField1 = 58;
inline constexpr int kPoliceField2 = 59;
inline constexpr int kFirstSendField = 60;  // 9 "send reports to" flags
inline constexpr int kConfirmField = 69;

// Field n (1..kResponseFieldCount) of KZS25003.
EntryField response_field(int n);
// The time of call, shown beside the call date.
inline constexpr EntryField kTimeOfCallShown = text_field(3, 76, 5);

// Where the texts of the master information stand beside their code labels
// on KZS25003: call title k at call_title_places()[k - 1] (the label "k="
// just before it), police department name k likewise.
std::span<const EntryField> call_title_places();
std::span<const EntryField> pd_name_places();

// KZS25004: the quantities of the thirty kinds of special equipment, 1-15
// down column 3 and 16-30 down column 43 of rows 6-20, then the answer.
inline constexpr int kEquipmentCount = 30;
inline constexpr int kEquipmentFieldCount = 31;
inline constexpr int kEquipmentConfirmField = 31;
inline constexpr EntryField kEquipmentAnswer = text_field(23, 50, 1, kYesNo);

// Quantity field k (1..kEquipmentCount) of KZS25004.
EntryField equipment_field(int k);
// Where equipment description k of the master information stands: on the
// row of quantity field k, three columns to its right.
EntryField equipment_description_place(int k);

// KZS25005: three estimated values, three estimated losses (field 3 + k is
// the loss of the kind of value field k), the lines of the four text
// blocks, then the answer.
inline constexpr int kAnalysisFieldCount = 20;
inline constexpr int kFirstValueField = 1;
inline constexpr int kFirstLossField = 4;
inline constexpr int kFirstTextField = 7;
inline constexpr int kAnalysisConfirmField = 20;
inline constexpr int kTextColumn = 21;
inline constexpr EntryField kAnalysisAnswer = text_field(24, 50, 1, kYesNo);

// Amount field n (1-6) of KZS25005.
EntryField value_loss_field(int n);

// A free-text block of KZS25005: its lines are fields first_field ..
// first_field + lines - 1, on rows first_row .. first_row + lines - 1 at
// kTextColumn.
struct TextBlockPlace {
  int first_field;
  int first_row;
  int lines;

  int last_field() const { return first_field + lines - 1; }
  // The field of line j (1..lines).
  constexpr EntryField line_field(int j) const {
    return text_field(first_row + j - 1, kTextColumn, kBlockLineWidth);
  }
};
// Details of incident, probable cause, duty performed, remarks.
inline constexpr int kTextBlockCount = 4;
std::span<const TextBlockPlace> text_blocks();
// The block that field n (kFirstTextField .. kAnalysisConfirmField - 1)
// belongs to: an index of text_blocks().
int text_block_of(int n);

}  // namespace firelog::logpost
