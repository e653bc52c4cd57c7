// The screens of the activity reports: the menu KZS26001, the date range
// KZS26002, the status choice KZS26003 and the entry of a selected report.
#pragma once

#include <span>
#include <string_view>

#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::reports {

enum Screen { kMenuScreen = 1, kDateScreen, kStatusScreen, kReportScreen };

std::span<const ScreenTable> screen_tables();

// The function number of the menu, 1-5.
inline constexpr EntryField kMenuField = number_field(19, 30, 1, 1, 5);
// KZA27007's menu has four functions: lines 16 and 19, function 5 and the
// prompt below it, give way to the prompt of four two rows higher, where
// the fifth function stood.
inline constexpr EntryField kHistoryMenuField = number_field(17, 30, 1, 1, 4);
inline constexpr ScreenEntry kHistoryMenuLines[] = {
    {16, 30, "                                      "},
    {19, 30, "                                      "},
    {17, 30, "_ - SELECT FUNCTION"},
};

// The name of function `n` (1, 3, 4, 5) at kFunctionTitle on the date
// range screen.
std::string_view function_title(int n);
inline constexpr EntryField kFunctionTitle = text_field(3, 30, 20);

// The date range: month, day and year from and to, on row 7, then the
// answer of "DATA CORRECT (Y/N)".
inline constexpr EntryField kDateFields[] = {
    number_field(7, 34, 2, 1, 12), number_field(7, 37, 2, 1, 31), number_field(7, 40, 2, 0, 99),
    number_field(7, 46, 2, 1, 12), number_field(7, 49, 2, 1, 31), number_field(7, 52, 2, 0, 99),
};
inline constexpr EntryField kDateRangePrompt = text_field(7, 34, 20);  // "__/__/__ TO __/__/__"
inline constexpr EntryField kDateAnswer = code_field(10, 51, 1);

// The status choice, 1-6, below the dates of the range.
inline constexpr EntryField kRangeFrom = text_field(5, 34, 8);
inline constexpr EntryField kRangeTo = text_field(5, 46, 8);
inline constexpr EntryField kStatusField = number_field(23, 31, 1, 1, 6);
inline constexpr std::string_view kStatusCodes[] = {"OD", "CB", "PC", "IQ", "OS", "**"};

// The report number: call number and suffix on row 12.
inline constexpr EntryField kCallField = number_field(12, 46, 6, 1, 999999);
inline constexpr EntryField kSuffixField = number_field(12, 53, 2, 0, 99);

}  // namespace firelog::reports
