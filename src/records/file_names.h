// The names and record lengths of the suite's files of one record or of
// lines, which the registry, the codecs and the programs all name: kept
// here, below everything else of the records layer, so that naming a file
// pulls in nothing but its name.
#pragma once

#include <string_view>

namespace firelog {

// The control records: counters of the incident files and of the daily
// activity files, and the history copy of the latter.
inline constexpr std::string_view kIncidentControlFile = "EOD04.DAT";
inline constexpr std::string_view kActivityControlFile = "EOD25.DAT";
inline constexpr std::string_view kHistoryControlFile = "EODH25.DAT";
inline constexpr int kControlRecordLength = 75;

// The master information record and its history copy.
inline constexpr std::string_view kMasterInfoFile = "KZR25000.DAT";
inline constexpr std::string_view kHistoryMasterInfoFile = "HST25000.DAT";
inline constexpr int kMasterInfoLength = 1110;

// The pending purge list.
inline constexpr std::string_view kPurgeListFile = "DELREC.DAT";

// The sort request and resume marker read by KZSORT and the program after it.
inline constexpr std::string_view kSortRequestFile = "KZSORTK.DAT";
inline constexpr int kSortRequestLength = 50;
// Largest record length a request may name (the longest record a
// random-access file of the workstation can have).
inline constexpr int kLargestSortRecord = 32767;

// The journal of changes made all together. A run cut off while writing it
// leaves the unfinished one, which changed nothing, and the audit lines a
// journal being written keeps beside it until they go into it.
inline constexpr std::string_view kJournalFile = "FIRELOG.JNL";
inline constexpr std::string_view kUnfinishedJournalFile = "FIRELOG.JNL.new";
inline constexpr std::string_view kJournalLinesFile = "FIRELOG.JNL.lines";

// The purge archive: the folder of the records purged from each data file,
// and its journal.
inline constexpr std::string_view kArchiveFolder = "purged";
inline constexpr std::string_view kArchiveJournal = "purged/JOURNAL.TXT";

// The audit log of the data directory.
inline constexpr std::string_view kAuditLogFile = "AUDIT.LOG";

}  // namespace firelog
