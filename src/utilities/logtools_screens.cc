/*
 * Holds the fixed text of the utilities screens as constant tables and hands them out as one span
 * over static storage, valid for the whole run. Each entry is a row, a column and the text
 * starting there. The underscores only show where input goes; the code that runs a data screen
 * sets its field positions separately, so the two must be moved together.
 */
#include "utilities/logtools_screens.h"

namespace firelog {
namespace {

constexpr ScreenEntry kMenuEntries[] = {
    {1, 1, "KZS27000"},
    {1, 29, "DAILY ACTIVITY UTILITIES"},
    {1, 69, "F1=SIGN OFF"},
    {5, 29, "1 - MASTER INFORMATION"},
    {7, 29, "2 - MUTUAL AID MASTERS"},
    {9, 29, "3 - BACKUP/RESTORE DATA FILES"},
    {11, 29, "4 - MONTHLY REPORTS"},
    {13, 29, "5 - CREATE ACTIVITY HISTORY DISKETTES"},
    {15, 29, "6 - RESTORE HISTORY DISKETTES TO"},
    {16, 35, "DISK FOR PRINTING REPORTS"},
    {18, 29, "7 - PRINT REPORTS FROM HISTORY"},
    {20, 29, "8 - PERSONNEL MASTERS"},
    {23, 29, "_ - SELECT FUNCTION"},
};

// Row 4 stays free for the call titles on record. "CHANGE TO:" and its two blanks take 12 columns,
// so the first title field is at 4 + 12 = 16 and the first station at 14 + 12 = 26.
constexpr ScreenEntry kMasterInfoEntries[] = {
    {1, 1, "KZS27001"},
    {1, 32, "MASTER INFORMATION"},
    {1, 71, "F1=MENU"},
    {3, 2, "CALLS ARE TITLED:"},
    {6, 4, "CHANGE TO:  ____________ ____________ ____________ ____________ ____________"},
    {8, 2, "STATIONS ARE NUMBERED:"},
    {10, 14, "CHANGE TO:  __  __  __  __  __  __  __  __  __  __"},
    {12, 2, "POLICE DEPARTMENT NAMES:"},
    {14, 6, "__________     __________     __________     __________     __________"},
    {16, 2, "HOSPITAL NAMES:"},
    {18, 2, "_______________ _______________ _______________ _______________ _______________"},
    {22, 31, "DATA CORRECT (Y/N) _"},
};

// Two blanks of 30 with a gap of 5: printed at column 11, the second starts at 11 + 30 + 5 = 46.
constexpr std::string_view kEquipmentRow =
    "______________________________     ______________________________";

constexpr ScreenEntry kEquipmentEntries[] = {
    {1, 1, "KZS27002"},      {1, 32, "MASTER INFORMATION"},
    {1, 71, "F1=MENU"},      {3, 2, "SPECIAL EQUIPMENT DESCRIPTIONS:"},
    {5, 11, kEquipmentRow},  {6, 11, kEquipmentRow},
    {7, 11, kEquipmentRow},  {8, 11, kEquipmentRow},
    {9, 11, kEquipmentRow},  {10, 11, kEquipmentRow},
    {11, 11, kEquipmentRow}, {12, 11, kEquipmentRow},
    {13, 11, kEquipmentRow}, {14, 11, kEquipmentRow},
    {15, 11, kEquipmentRow}, {16, 11, kEquipmentRow},
    {17, 11, kEquipmentRow}, {18, 11, kEquipmentRow},
    {19, 11, kEquipmentRow}, {22, 31, "DATA CORRECT (Y/N) _"},
};

constexpr ScreenEntry kMutualAidEntries[] = {
    {1, 1, "KZS27003"},
    {1, 32, "MUTUAL AID MASTERS"},
    {1, 71, "F1=MENU"},
    {3, 21, "_ (A=ADD, C=CHANGE, D=DELETE, P=PRINT)"},
    {7, 21, "ID NO  _____  NAME  ____________________"},
    {10, 31, "DATA CORRECT (Y/N) _"},
};

constexpr ScreenEntry kPersonnelEntries[] = {
    {1, 1, "KZS27012"},
    {1, 33, "PERSONNEL MASTERS"},
    {1, 71, "F1=MENU"},
    {3, 21, "_ (A=ADD, C=CHANGE, D=DELETE, P=PRINT)"},
    {7, 21, "ID NO  _____  NAME  ____________________"},
    {10, 31, "DATA CORRECT (Y/N) _"},
};

// Screens are picked by position, counted from 1, so this order must match LogToolsScreen.
constexpr ScreenTable kScreens[] = {
    {1, kMenuEntries},      {26, kMasterInfoEntries}, {31, kEquipmentEntries},
    {4, kMutualAidEntries}, {4, kPersonnelEntries},
};

}  // namespace

std::span<const ScreenTable> logtools_screens() { return kScreens; }

}  // namespace firelog
