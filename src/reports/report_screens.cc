/*
 * Holds the fixed texts of the four screens, with their rows and columns, and the titles of the
 * functions that ask for dates. The underscores in the texts mark the entry fields, whose
 * positions the header repeats as constants, so a text and its constants must be moved together.
 */
#include "reports/report_screens.h"

namespace firelog::reports {
namespace {

constexpr ScreenEntry kMenu[] = {
    {1, 1, "KZS26001"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {3, 30, "PRINT ACTIVITY REPORTS"},
    {8, 30, "1 - PRINT ALL REPORTS WITH SUMMARY"},
    {10, 30, "2 - PRINT SELECTED ACTIVITY REPORT"},
    {12, 30, "3 - PRINT SUMMARY REPORT ONLY"},
    {14, 30, "4 - PRINT HOURS BY STATUS REPORT"},
    {16, 30, "5 - PRINT ADDITIONAL ACTIVITY REPORTS"},
    {19, 30, "_ - SELECT FUNCTION"},
};

// "FROM" and its blank fill columns 29 to 33, which puts the first month at 34, the first of
// kDateColumns.
constexpr ScreenEntry kDates[] = {
    {1, 1, "KZS26002"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {7, 29, "FROM __/__/__ TO __/__/__"},
    {10, 31, "DATES CORRECT (Y/N) _"},
};

// The choices stand in the order of kStatusCodes: choice n is the code at index n - 1, so 6 is
// "**".
constexpr ScreenEntry kStatus[] = {
    {1, 1, "KZS26003"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {3, 30, "HOURS BY STATUS REPORT"},
    {5, 29, "FROM          TO"},
    {8, 28, "PRINT REPORT FOR:"},
    {10, 31, "1 - OD = ON DUTY"},
    {12, 31, "2 - CB = CALL BACK"},
    {14, 31, "3 - PC = PAID ON CALL"},
    {16, 31, "4 - IQ = IN QUARTERS"},
    {18, 31, "5 - OS = OTHER STATUS"},
    {20, 31, "6 - ALL REPORTS"},
    {23, 31, "_ - SELECT FUNCTION"},
};

constexpr ScreenEntry kReport[] = {
    {1, 1, "KZS26003"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {3, 30, "PRINT ACTIVITY REPORTS"},
    {12, 30, "ENTER REPORT NO ______-__"},
};

// In the order of the Screen values, kMenuScreen first.
constexpr ScreenTable kTables[] = {
    {1, kMenu},
    {7, kDates},
    {1, kStatus},
    {2, kReport},
};

}  // namespace

std::span<const ScreenTable> screen_tables() { return kTables; }

// Each title is padded to 22 characters, so one written over another leaves nothing of it behind.
// Function 2, like any other number not listed, gives an empty text.
std::string_view function_title(int n) {
  switch (n) {
    case 1:
      return "ALL REPORTS W/SUMMARY ";
    case 3:
      return " SUMMARY REPORT ONLY  ";
    case 4:
      return "HOURS BY STATUS REPORT";
    case 5:
      return "ADD'L ACTIVITY REPORTS";
  }
  return {};
}

}  // namespace firelog::reports
