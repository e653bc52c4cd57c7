// The screens of LOGPOST, in screen-number order, and where the entry
// fields of the response information screen stand.
#pragma once

#include <array>
#include <span>

#include "shared/screen.h"

namespace firelog::logpost {

// Screen numbers: positions in screen_tables().
inline constexpr int kMenuScreen = 1;       // KZS25001
inline constexpr int kSelectionScreen = 2;  // KZS25002
inline constexpr int kResponseScreen = 3;   // KZS25003

std::span<const ScreenTable> screen_tables();

// Screen position of an entry field.
struct FieldPosition {
  int row;
  int column;
};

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

// Position of field n (1..kResponseFieldCount) of KZS25003.
FieldPosition response_field(int n);

// Where the texts of the master information stand beside their code labels
// on KZS25003: call title k at call_title_positions()[k - 1] (the label
// "k=" just before it), police department name k likewise.
std::span<const FieldPosition> call_title_positions();
std::span<const FieldPosition> pd_name_positions();

}  // namespace firelog::logpost
