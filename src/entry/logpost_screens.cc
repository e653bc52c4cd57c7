/*
 * Holds the fixed text of the five LOGPOST screens and the position, width and accepted range of
 * the entry fields laid over it. The painted underscores and the fields are separate tables that
 * must agree by hand: moving a label means moving its field here or in the header. Screens are
 * picked by position in one table, fields by 1-based number through small accessors that check the
 * number with assert and return a copy. Everything is constant data, so there is no state to set
 * up and no order of calls.
 */
#include "entry/logpost_screens.h"

#include <cassert>
#include <string_view>

#include "base/common.h"
#include "entry/block_editor.h"
#include "screen/entry_fields.h"

namespace firelog::logpost {
namespace {

// Entries give row, column and text, counted from 1. The underscore of the last one, at row 19
// column 31, is the cell kMenuFunction reads.
constexpr ScreenEntry kMenuEntries[] = {
    {1, 1, "KZS25001"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 69, "F1=SIGN OFF"},
    {3, 31, "CORRECT DETAIL ITEMS"},
    {10, 31, "1 - SPECIAL INFORMATION"},
    {12, 31, "2 - ATTENDANCE DETAIL"},
    {14, 31, "3 - EMS PATIENT DETAIL"},
    {16, 31, "4 - UPDATE INCIDENT INFO"},
    {19, 31, "_ - SELECT FUNCTION"},
};

constexpr ScreenEntry kSelectionEntries[] = {
    {1, 1, "KZS25002"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1=MENU"},
    {3, 31, "CORRECT DETAIL ITEMS"},
    {5, 31, "SPECIAL INFORMATION"},
    {8, 28, "ENTER REPORT NO  ______-__"},
    {11, 31, "1 - RESPONSE INFORMATION"},
    {13, 31, "2 - SPECIAL EQUIPMENT USED"},
    {15, 31, "3 - INCIDENT ANALYSIS"},
    {17, 31, "4 - DELETE THIS RECORD"},
    {20, 31, "_ - SELECT FUNCTION"},
    {23, 28, "F2 = SELECT ANOTHER REPORT"},
};

// clang-format off
constexpr ScreenEntry kResponseEntries[] = {
    {1, 1, "KZS25003"},
    {1, 31, "RESPONSE INFORMATION"},
    {1, 63, "F1=MENU  F3=SKIP"},
    {2, 33, "FOR NO"},
    {2, 63, "CALL DATE __-__-__"},
    {3, 63, "TIME OF CALL"},
    {4, 8, "TYPE OF ACTIVITY:   _  1=              4=              DISMISSED:   __:__"},
    {5, 31, "2=              5="},
    {6, 31, "3=              6=AMBULANCE CALL"},
    {7, 8, "MUTUAL AID (R/G) _     DEPT ID NOS:  _____ _____ _____ _____ _____ _____"},
    {8, 45, "_____ _____ _____ _____ _____ _____"},
    {9, 8, "RESPONDING STATIONS:  __ __ __ __ __ __ __ __ __ __"},
    {11, 8, "RESPONDING UNITS:   ___  ___  ___  ___  ___  ___  ___  ___  ___  ___"},
    {12, 28, "___  ___  ___  ___  ___  ___  ___  ___  ___  ___"},
    {14, 8, "BATTALIONS TONED:   __  __  __"},
    {16, 8, "ALERTED:            _ CHIEF   _ DEPUTY   _ CHAPLAIN   _ OTHER __________"},
    {18, 8, "P.D. PRESENT:       _  1=             3=             5="},
    {19, 28, "_  2=             4=             6=OTHER"},
    {21, 8, "SEND REPORTS TO:    _ CHIEF    _ D/C    _ FPB    _ T/O    _ C&O"},
    {22, 28, "_ EMS   _ BILLING   _ TOLLWAY   _ SPEC HANDLING"},
    {24, 31, "DATA CORRECT (Y/N) _"},
};

// Quantities 1-15 down column 3, 16-30 down column 43; the descriptions
// are filled in beside them from the master information.
constexpr ScreenEntry kEquipmentEntries[] = {
    {1, 1, "KZS25004"},
    {1, 30, "SPECIAL EQUIPMENT USED"},
    {1, 71, "F1=MENU"},
    {3, 33, "FOR NO"},
    {6, 3, "_"}, {6, 43, "_"},
    {7, 3, "_"}, {7, 43, "_"},
    {8, 3, "_"}, {8, 43, "_"},
    {9, 3, "_"}, {9, 43, "_"},
    {10, 3, "_"}, {10, 43, "_"},
    {11, 3, "_"}, {11, 43, "_"},
    {12, 3, "_"}, {12, 43, "_"},
    {13, 3, "_"}, {13, 43, "_"},
    {14, 3, "_"}, {14, 43, "_"},
    {15, 3, "_"}, {15, 43, "_"},
    {16, 3, "_"}, {16, 43, "_"},
    {17, 3, "_"}, {17, 43, "_"},
    {18, 3, "_"}, {18, 43, "_"},
    {19, 3, "_"}, {19, 43, "_"},
    {20, 3, "_"}, {20, 43, "_"},
    {23, 31, "DATA CORRECT (Y/N) _"},
};

// Has the same width as TextBlockPlace::line_field, so the painted underscores cover exactly what
// the clerk can type into.
constexpr std::string_view kTextLine = kUnderscores80.substr(0, kBlockLineWidth);

// The rows holding kTextLine must be those of kTextBlocks: 7-10, 12-13, 15-16 and 18-22. The rows
// between them carry the headings.
constexpr ScreenEntry kAnalysisEntries[] = {
    {1, 1, "KZS25005"},
    {1, 32, "INCIDENT ANALYSIS"},
    {1, 71, "F1=MENU"},
    {2, 33, "FOR NO"},
    {4, 3, "EST. VALUE: STRUCTURE _________    CONTENTS _________    VEHICLE _________"},
    {5, 3, "EST. LOSS:  STRUCTURE _________    CONTENTS _________    VEHICLE _________"},
    {6, 11, "DETAILS OF INCIDENT:"},
    {7, 21, kTextLine},
    {8, 21, kTextLine},
    {9, 21, kTextLine},
    {10, 21, kTextLine},
    {11, 11, "PROBABLE CAUSE:"},
    {12, 21, kTextLine},
    {13, 21, kTextLine},
    {14, 11, "DUTY PERFORMED:"},
    {15, 21, kTextLine},
    {16, 21, kTextLine},
    {17, 11, "REMARKS:"},
    {18, 21, kTextLine},
    {19, 21, kTextLine},
    {20, 21, kTextLine},
    {21, 21, kTextLine},
    {22, 21, kTextLine},
    {24, 31, "DATA CORRECT (Y/N) _"},
};
// clang-format on

constexpr ScreenTable kScreens[] = {
    {1, kMenuEntries},
    {3, kSelectionEntries},
    {kResponseFieldCount, kResponseEntries},
    {kEquipmentFieldCount, kEquipmentEntries},
    {kAnalysisFieldCount, kAnalysisEntries},
};

// Built as a constant, so a field number outside the array stops the compilation. A number left
// unassigned would not: it would stay a zeroed field.
constexpr std::array<EntryField, kResponseFieldCount> make_response_fields() {
  std::array<EntryField, kResponseFieldCount> f{};
  // Takes the 1-based field number of the header's constants, so field 1 lands in element 0.
  auto at = [&f](int n) -> EntryField& { return f[static_cast<size_t>(n - 1)]; };
  at(kMonthField) = number_field(2, 73, 2, 1, 12);
  at(kDayField) = number_field(2, 76, 2, 1, 31);
  at(kYearField) = number_field(2, 79, 2, 0, 99);
  at(kHoursField) = number_field(4, 76, 2, 0, 24);
  at(kMinutesField) = number_field(4, 79, 2, 0, 59);
  at(kActivityField) = number_field(4, 28, 1, 1, 6);
  at(kMutualAidField) = code_field(7, 25, 1);  // shown from the incident, never taken
  // Six departments to a row, five characters and a gap apart. With k = 7 the field is 15, at row
  // 8, column 51.
  for (int k = 0; k < 12; ++k) {
    at(kFirstDepartmentField + k) = code_field(7 + k / 6, 45 + 6 * (k % 6), 5);
  }
  for (int k = 0; k < 10; ++k) at(kFirstStationField + k) = code_field(9, 30 + 3 * k, 2);
  // Ten units to a row. The last, k = 19, is field 49 at row 12, column 73, just before
  // kFirstBattalionField.
  for (int k = 0; k < 20; ++k) {
    at(kFirstUnitField + k) = code_field(11 + k / 10, 28 + 5 * (k % 10), 3);
  }
  for (int k = 0; k < 3; ++k) at(kFirstBattalionField + k) = code_field(14, 28 + 4 * k, 2);
  // The labels between these flags differ in length, so their columns are listed, not computed.
  constexpr int kAlertedColumns[] = {28, 38, 49, 62};
  for (int k = 0; k < 4; ++k)
    at(kAlertedChiefField + k) = text_field(16, kAlertedColumns[k], 1, kYesNo);
  at(kOtherNameField) = text_field(16, 70, 10);
  // Both police codes accept 0, unlike the activity code above, which starts at 1.
  at(kPoliceField1) = number_field(18, 28, 1, 0, 6);
  at(kPoliceField2) = number_field(19, 28, 1, 0, 6);
  // Row and column of each flag in field order: five on row 21, then four on row 22, fields 60 to
  // 68.
  constexpr int kSend[][2] = {{21, 28}, {21, 39}, {21, 48}, {21, 57}, {21, 66},
                              {22, 28}, {22, 36}, {22, 48}, {22, 60}};
  for (int k = 0; k < 9; ++k)
    at(kFirstSendField + k) = text_field(kSend[k][0], kSend[k][1], 1, kYesNo);
  at(kConfirmField) = text_field(24, 50, 1, kYesNo);
  return f;
}

constexpr std::array<EntryField, kResponseFieldCount> kResponseFields = make_response_fields();

// Each text just after its own "k=" label: codes 1-3 down the first column,
// 4-5 down the second (call titles); codes 1-2, 3-4 and 5 down three columns
// of two rows (police departments).
constexpr int kCallTitleWidth = 12;
constexpr int kPdNameWidth = 10;
// Only codes 1-5 have a place, because code 6 is fixed text on the screen, as it is for the police
// departments.
constexpr EntryField kCallTitlePlaces[] = {
    text_field(4, 33, kCallTitleWidth), text_field(5, 33, kCallTitleWidth),
    text_field(6, 33, kCallTitleWidth), text_field(4, 49, kCallTitleWidth),
    text_field(5, 49, kCallTitleWidth),
};
constexpr EntryField kPdNamePlaces[] = {
    text_field(18, 33, kPdNameWidth), text_field(19, 33, kPdNameWidth),
    text_field(18, 48, kPdNameWidth), text_field(19, 48, kPdNameWidth),
    text_field(18, 63, kPdNameWidth),
};

// Values on row 4, losses of the same kinds below them on row 5: up to nine
// digits, below a thousand million.
constexpr int kAmountWidth = 9;
// A float holds this bound exactly, but not 999,999,999, whose nearest float is this same value.
constexpr float kLargestAmount = 1000000000;
constexpr EntryField kAmountFields[] = {
    amount_field(4, 25, kAmountWidth, 0, kLargestAmount),
    amount_field(4, 47, kAmountWidth, 0, kLargestAmount),
    amount_field(4, 68, kAmountWidth, 0, kLargestAmount),
    amount_field(5, 25, kAmountWidth, 0, kLargestAmount),
    amount_field(5, 47, kAmountWidth, 0, kLargestAmount),
    amount_field(5, 68, kAmountWidth, 0, kLargestAmount),
};

constexpr int kEquipmentDescriptionWidth = 30;

// The blocks must stay in ascending order without gaps in field numbers, since text_block_of
// relies on it: 7-10, 11-12, 13-14 and 15-19, with the answer next at 20.
constexpr TextBlockPlace kTextBlocks[kTextBlockCount] = {
    {kFirstTextField, 7, 4},  // details of incident
    {11, 12, 2},              // probable cause
    {13, 15, 2},              // duty performed
    {15, 18, 5},              // remarks
};

}  // namespace

std::span<const ScreenTable> screen_tables() { return kScreens; }

EntryField response_field(int n) {
  assert(n >= 1 && n <= kResponseFieldCount);
  return kResponseFields[static_cast<size_t>(n - 1)];
}

std::span<const EntryField> call_title_places() { return kCallTitlePlaces; }
std::span<const EntryField> pd_name_places() { return kPdNamePlaces; }

// Field 15 is at row 20, column 3; field 16 starts the second column at row 6, column 43.
EntryField equipment_field(int k) {
  assert(k >= 1 && k <= kEquipmentCount);
  constexpr int kPerColumn = kEquipmentCount / 2;
  return number_field(6 + (k - 1) % kPerColumn, k <= kPerColumn ? 3 : 43, 1, 0, 9);
}

// Descriptions start at column 6 or 46. Thirty characters from column 6 end at 35, clear of the
// quantities in column 43.
EntryField equipment_description_place(int k) {
  EntryField quantity = equipment_field(k);
  return text_field(quantity.row, quantity.column + 3, kEquipmentDescriptionWidth);
}

// Values and losses share one table, so n = 5 gives the contents loss at row 5, column 47.
EntryField value_loss_field(int n) {
  assert(n >= kFirstValueField && n < kFirstTextField);
  return kAmountFields[static_cast<size_t>(n - 1)];
}

std::span<const TextBlockPlace> text_blocks() { return kTextBlocks; }

int text_block_of(int n) {
  assert(n >= kFirstTextField && n < kAnalysisConfirmField);
  // Searches from the last block back to the first one starting at or before n. For n = 12 it
  // passes the blocks starting at 15 and 13 and stops at index 1. The search ends because the
  // first block starts at kFirstTextField, the lowest n allowed.
  int b = kTextBlockCount - 1;
  while (kTextBlocks[static_cast<size_t>(b)].first_field > n) --b;
  return b;
}

}  // namespace firelog::logpost
