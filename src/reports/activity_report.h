// The activity report: the printed form of one report (one call). A fixed
// page from the incident record and the response record, then, on a new
// page, the responding units and personnel from the attendance lines, and
// the EMS patient details.
#pragma once

#include <string>

#include "base/date_time.h"
#include "records/incident_records.h"
#include "records/master_info.h"
#include "records/response_record.h"
#include "reports/index_walk.h"
#include "screen/report_writer.h"

namespace firelog {

// The values of one report as the page prints them. Items kept in both the
// incident record and the response record come from the response record
// when the report has one.
struct ActivityReport {
  std::string report_number;
  std::string call_date;  // as printed, "mm-dd-yy"
  ClockTime time_of_call;
  const ResponseRecord* response = nullptr;  // nullptr: the report has none

  std::string address;
  double zip = 0;
  std::string occupant;
  std::string occupant_phone;  // as printed
  std::string room;
  std::string owner;
  std::string owner_address;
  std::string owner_phone;
  double injuries_firefighters = 0;
  double injuries_civilians = 0;
  double fatalities_firefighters = 0;
  double fatalities_civilians = 0;
  double mobile_year = 0;
  std::string mobile_make;
  std::string mobile_model;
  std::string mobile_serial;
  std::string mobile_license;
};

// A report of the daily files: its incident record and, when it has one,
// its response record (which must outlive the result).
ActivityReport report_of(const IncidentRecord& incident, const ResponseRecord* response);
// A report from history, which has only its response record.
ActivityReport report_of(const ResponseRecord& response);

// What the report pages print besides the report: the department's name
// and the master information's labels.
struct ReportLabels {
  std::string department_name;
  MasterInfoRecord master;
};

// Line 2 of the report, repeated at the top of its attendance pages.
std::string report_title_line(const ReportLabels& labels, const std::string& report_number);

// The fixed part: from its first line to the end of the special equipment
// list. Starts a document.
void print_activity_report(ReportWriter& writer, const ReportLabels& labels,
                           const ActivityReport& report);

// The responding units and personnel of `report_number`, on a new page: the
// walk stands on the report's first attendance line (of the unit index) and
// is left on the first entry of a later report. A page that a line filled
// is followed by the next page when more is printed: another line, or the
// EMS patients when `patients_follow`; never by a page holding only its
// heading.
void print_attendance(ReportWriter& writer, const ReportLabels& labels,
                      const std::string& report_number, IndexWalk& unit_index,
                      bool patients_follow = false);

// The EMS patients of `report_number`, following on the current page: the
// walk stands on the report's first patient and is left past its last. A
// continuation page is begun for a patient that no longer fits, none after
// the last.
void print_ems_details(ReportWriter& writer, const ReportLabels& labels,
                       const std::string& report_number, IndexWalk& patients);

}  // namespace firelog
