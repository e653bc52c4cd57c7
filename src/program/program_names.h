// The names of the programs of the suite and of the outside programs it
// chains to, as a hand-over, a sort request and the program table name
// them. Every program names another only through these.
#pragma once

#include <string_view>

namespace firelog {

// The menu program the suite starts from and returns to.
inline constexpr std::string_view kHomeMenuProgram = "LOGHOME";
// The sort program every sort request is handed to.
inline constexpr std::string_view kSortProgram = "KZSORT";

// Activity entry, and the programs it starts.
inline constexpr std::string_view kEntryProgram = "LOGPOST";
inline constexpr std::string_view kReorganiseProgram = "KZA25000";
inline constexpr std::string_view kIncidentReportProgram = "KZA25001";
inline constexpr std::string_view kAttendanceProgram = "KZA25002";
inline constexpr std::string_view kEmsPatientProgram = "KZA25003";

// Activity reports.
inline constexpr std::string_view kReportsProgram = "LOGPRINT";

// The utilities menu, and the programs it starts.
inline constexpr std::string_view kUtilitiesProgram = "LOGTOOLS";
inline constexpr std::string_view kBackupProgram = "KZA27003";
inline constexpr std::string_view kMonthlyProgram = "KZA27004";
inline constexpr std::string_view kCreateHistoryProgram = "KZA27005";
inline constexpr std::string_view kRestoreHistoryProgram = "KZA27006";
inline constexpr std::string_view kHistoryReportsProgram = "KZA27007";

// The monthly report printers, outside the suite.
inline constexpr std::string_view kMonthlyReportPrinter = "KZA27008";
inline constexpr std::string_view kMonthlySortedPrinter = "KZA27009";

}  // namespace firelog
