// The screens of the activity reports: the menu KZS26001, the date range
// KZS26002, the status choice KZS26003 and the entry of a selected report.
#pragma once

#include <span>
#include <string_view>

#include "screen/screen.h"

namespace firelog::reports {

enum Screen { kMenuScreen = 1, kDateScreen, kStatusScreen, kReportScreen };

std::span<const ScreenTable> screen_tables();

// The function number of the menu.
inline constexpr int kMenuRow = 19;
inline constexpr int kMenuColumn = 30;
// KZA27007's menu has four functions, its field two rows higher, where the
// fifth function stood.
inline constexpr int kHistoryMenuRow = 17;

// The name of function `n` (1, 3, 4, 5) at row 3, column 30 of the date
// range screen.
std::string_view function_title(int n);

// The date range: month, day and year from and to, at row 7.
inline constexpr int kDateRow = 7;
inline constexpr int kDateColumns[] = {34, 37, 40, 46, 49, 52};
inline constexpr int kAnswerRow = 10;
inline constexpr int kAnswerColumn = 51;

// The status choice at row 23, column 31; the dates of the range on row 5.
inline constexpr int kStatusRow = 23;
inline constexpr int kStatusColumn = 31;
inline constexpr std::string_view kStatusCodes[] = {"OD", "CB", "PC", "IQ", "OS", "**"};

// The report number: call number and suffix on row 12.
inline constexpr int kReportRow = 12;
inline constexpr int kCallColumn = 46;
inline constexpr int kSuffixColumn = 53;

}  // namespace firelog::reports
