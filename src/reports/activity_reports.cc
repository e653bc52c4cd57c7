/*
 * Prints activity reports in a chain of program starts: a fresh start writes two indexes over the
 * attendance lines and asks for the sort of the first, the next start asks for the sort of the
 * second, and the one after that loops on the menu. A choice leads through an entry screen to a
 * print function that reads records by index walks and prints through one shared writer. Failed
 * reads gather in read_failure_ and printer failures in the writer, until check_printer turns them
 * into a message for a later screen. Without an incident file the same code prints history from
 * the response records.
 */
#include "reports/activity_reports.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/common.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "records/control_record.h"
#include "records/incident_masters.h"
#include "records/master_info.h"
#include "records/record_audit.h"
#include "records/report_number.h"
#include "records/restore_progress.h"
#include "reports/report_screens.h"
#include "screen/entry_fields.h"
#include "screen/notices.h"

namespace firelog {
namespace {

constexpr std::string_view kNotOnFile = "REPORT NOT ON FILE";
// Exactly the length of kNotOnFile, 18 characters, so that writing this many blanks wipes that
// message off the line.
constexpr size_t kMessageBlanks = 18;

// Opens `file` counted by its control counter.
Status open_counted(const Directory& dir, const FileDef& kind, IndexedFile& file) {
  // The control record is loaded anew for each file, since each FileDef names its own control
  // record and the counter to take from it. When the load fails, the file stays unopened and the
  // load's status is returned.
  ControlRecord control;
  Status s = load_control_record(dir, kind.control_name, control);
  if (s.is_ok()) s = file.open(dir, kind, control.e(kind.counter));
  return s;
}

// The personnel index entries of the attendance lines on file (`lines`,
// the bytes of the whole file), in record order; part of a record at the
// end is no line.
std::string index_entries(std::string_view lines, const FileDef& kind, const IndexDef& index) {
  std::string entries;
  const auto length = static_cast<size_t>(kind.record_length);
  // Record numbers start at 1 and count marked records too, because `continue` still runs the
  // loop's ++r. With three records of which the second is marked, the entries point to records 1
  // and 3. With records of 100 bytes, a file of 250 bytes gives records at 0 and 100; the 50 bytes
  // left over are not read.
  std::int64_t r = 1;
  for (size_t at = 0; at + length <= lines.size(); at += length, ++r) {
    const std::string_view record = lines.substr(at, length);
    if (kind.is_marked(record)) continue;
    // The index is later opened with entry_length as its record length, so the encoded entry and
    // the blanks after it must together fill exactly that many bytes. One byte more or less would
    // shift every entry that follows.
    entries += encode_index_entry(build_key(index, record), r, index.entry_length);
    entries.append(kUnwrittenEntryBytes, ' ');
  }
  return entries;
}

// What the field loop does after an editor that did not accept its field:
// F1 stops the loop (and sets `menu`), backing out goes on at the field
// before, any other key asks again. Empty when the field was accepted.
std::optional<FieldStep> unless_accepted(FieldEditors& editors, bool& menu) {
  // The field loop steps field_index forward after kNext, so a field is asked again by stepping it
  // back first: at field 3 the default case sets 2 and the loop returns to 3. A back-out leaves
  // the index as the editor set it.
  switch (editors.exit_code) {
    case FieldExit::kAccepted:
      return std::nullopt;
    case FieldExit::kF1:
      menu = true;
      return FieldStep::kStop;
    case FieldExit::kBackOut:
      return FieldStep::kNext;
    default:
      --editors.field_index;
      return FieldStep::kNext;
  }
}

}  // namespace

// All functions print through this one writer_, so its page state carries over from one function
// to the next until leave() finishes the document.
ActivityReports::ActivityReports(Machine& machine, const ReportSources& files)
    : machine_(machine),
      files_(files),
      screens_(machine.console(), reports::screen_tables()),
      editors_(machine.console()),
      writer_(machine.printer()) {}

Chain ActivityReports::run() {
  program_function_keys(machine_.console());
  message_ = machine_.take_notice();
  // Asked before opening creates what is missing, and carried across the
  // sorts of the start-up to the menu.
  // A history control record missing beside history files is a restore
  // that did not finish, which no repair mends: that is said first.
  const bool history_unfinished =
      history() && !machine_.data().exists(files_.responses.control_name);
  if (message_.empty() && history_unfinished) message_ = mixed_history_notice();
  if (message_.empty()) message_ = missing_files_notice();
  // The check made before the missing files notice covers only an absent control record. This one
  // also finds a history whose control record is there but whose counters disagree with the
  // indexes.
  if (message_.empty() && history()) message_ = mixed_history_notice();
  if (Status s = open_files(); !s.is_ok()) {
    // The failure is left as a notice because this program ends here and the one it chains to is
    // the next to show a screen.
    machine_.set_notice(notice_text(machine_, files_.program, s));
    return chain_to(machine_, files_.leaving_to);
  }
  Status removed;
  // The return point tells a start made after a sort from a fresh one. Without a point the indexes
  // are written again from the attendance lines, so they follow the lines as they are at each
  // fresh start.
  std::optional<int> point = take_return_point(machine_.data(), &removed);
  if (!removed.is_ok()) message_ = notice_text(machine_, {}, removed);
  if (!point) return build_personnel_indexes();
  if (Status s = open_personnel_indexes(); !s.is_ok()) {
    machine_.set_notice(notice_text(machine_, files_.program, s));
    return chain_to(machine_, files_.leaving_to);
  }
  if (*point == 2) {
    // The start at point 2 has the unit index sorted but not yet the status index. Both are closed
    // before control passes to the sort, and message_ goes back into the notice, where the next
    // start picks it up with take_notice.
    unit_index_.close();
    status_index_.close();
    machine_.set_notice(message_);
    return request_sort(machine_, files_.program, 3, files_.status_index().name,
                        files_.status_index().entry_length);
  }
  for (;;) {
    std::optional<int> function = choose_function();
    if (!function) return leave();
    // Function 2 asks for report numbers instead of dates and calls check_printer after each
    // report, so it skips the rest of the loop.
    if (*function == 2) {
      selected_reports();
      continue;
    }
    // F1 on the date screen comes back to the menu with nothing printed.
    if (!enter_dates()) continue;
    switch (*function) {
      case 1:
        please_wait();
        print_all_reports();
        break;
      case 3:
        please_wait();
        summary();
        break;
      case 4:
        // History prints every status in one run, while the daily reports ask for one status at a
        // time.
        if (history()) {
          please_wait();
          hours_by_status(kAllStatuses);
        } else {
          choose_statuses();
        }
        break;
      case 5:
        please_wait();
        print_additional_activity(writer_, response_walk(), range());
        break;
    }
    check_printer();
  }
}

std::string ActivityReports::mixed_history_notice() const {
  // The history restore writes the control record of the history last, its
  // counters the entries of each file's index: a history left part-way, or
  // a counter that another index gives, is files from more than one history
  // set (a restore given up or cut off part-way).
  const Directory& data = machine_.data();
  // The three files whose counters are compared. One data file or index on disk is enough for the
  // check to go on.
  const FileDef* const kinds[] = {&files_.responses, &files_.attendance, &files_.ems_patients};
  // Nothing restored yet is no set at all, which the missing files tell.
  if (std::none_of(std::begin(kinds), std::end(kinds), [&data](const FileDef* kind) {
        return data.exists(kind->data_name) || data.exists(kind->primary().name);
      })) {
    return "";
  }
  ControlRecord counters;
  // A control record that cannot be loaded counts as a mixed set, and the loop below then breaks
  // before it uses the counters.
  bool one_set = !history_left_part_way(data) &&
                 load_control_record(data, files_.responses.control_name, counters).is_ok();
  for (const FileDef* kind : kinds) {
    if (!one_set) break;
    // The number of entries comes from the file's size. With entries of 20 bytes, an index of
    // 1,000 bytes holds 50, so the counter must also give 50; one that gives 49 makes the set
    // mixed.
    const auto entries =
        static_cast<std::int64_t>(data.length(kind->primary().name) /
                                  static_cast<std::uint64_t>(kind->primary().entry_length));
    one_set = counter_count(counters.e(kind->counter)) == entries;
  }
  if (one_set) return "";
  return "THE HISTORY FILES ARE NOT ONE SET - RESTORE THE HISTORY DISKETTES AGAIN";
}

std::string ActivityReports::missing_files_notice() {
  // The two personnel indexes are not listed among the needs, because every fresh start writes
  // them itself.
  std::vector<IndexNeed> indexes;
  if (files_.incidents) indexes.push_back({files_.incidents});
  for (const FileDef* kind : {&files_.responses, &files_.attendance, &files_.ems_patients}) {
    indexes.push_back({kind});
  }
  const RecordNeed labels[] = {
      {files_.master_info, kMasterInfoLength, files_.master_info_remedy},
      {files_.department, kDepartmentMasterRecordLength, "REPORTS WITHOUT DEPARTMENT NAME"},
  };
  return first_screen_notice(machine_, {indexes, labels});
}

Status ActivityReports::open_files() {
  const Directory& dir = machine_.data();
  Status s;
  // For history, incidents_ stays unopened, so code that uses it must first test history(). Each
  // later step runs only while the status is still ok, and the first failure is what the caller
  // gets.
  if (files_.incidents) s = open_counted(dir, *files_.incidents, incidents_);
  if (s.is_ok()) s = open_counted(dir, files_.responses, responses_);
  if (s.is_ok()) s = open_counted(dir, files_.attendance, attendance_);
  if (s.is_ok()) s = open_counted(dir, files_.ems_patients, patients_);
  if (s.is_ok()) {
    // Without the master information or the department master the labels
    // print blank; the reports are still printed.
    RecordFile master;
    s = dir.open(files_.master_info, kMasterInfoLength, master);
    // What comes of reading the labels is not passed on in the status, here or for the department
    // below: only a failed open of either file stops the start-up.
    if (s.is_ok()) read_master_info(master, labels_.master);
  }
  if (s.is_ok()) {
    RecordFile department;
    std::string record;
    s = dir.open(files_.department, kDepartmentMasterRecordLength, department);
    if (s.is_ok() && read_record(department, 1, record).is_ok()) {
      labels_.department_name = decode_department_master(record).department_name;
    }
  }
  return s;
}

Status ActivityReports::open_personnel_indexes() {
  const Directory& dir = machine_.data();
  Status s = dir.open(files_.unit_index().name, files_.unit_index().entry_length, unit_index_);
  if (s.is_ok()) {
    s = dir.open(files_.status_index().name, files_.status_index().entry_length, status_index_);
  }
  return s;
}

Chain ActivityReports::build_personnel_indexes() {
  show_please_wait(machine_.console());
  const Directory& dir = machine_.data();
  FileView lines;
  // The attendance lines are read once as a whole and serve both indexes, so both describe the
  // same state of the file.
  Status s = dir.view_whole(files_.attendance.data_name, lines);
  if (s.is_ok()) {
    s = dir.write_all(files_.unit_index().name,
                      index_entries(lines, files_.attendance, files_.unit_index()));
  }
  if (s.is_ok()) {
    s = dir.write_all(files_.status_index().name,
                      index_entries(lines, files_.attendance, files_.status_index()));
  }
  // The files are closed on both ways out, since each hands control to another program. The sort's
  // return starts this program again, and run() then opens them afresh.
  incidents_.close();
  responses_.close();
  attendance_.close();
  patients_.close();
  if (!s.is_ok()) {
    machine_.set_notice(notice_text(machine_, files_.program, s));
    return chain_to(machine_, files_.leaving_to);
  }
  machine_.set_notice(message_);
  return request_sort(machine_, files_.program, 2, files_.unit_index().name,
                      files_.unit_index().entry_length, true);
}

Chain ActivityReports::leave() {
  // The finish comes before take_status, because it can print as well; a printer that fails on
  // this last output is then still reported.
  writer_.finish();
  Console& console = machine_.console();
  if (Status s = writer_.take_status(); !s.is_ok()) {
    machine_.set_notice(notice_text(machine_, "CANNOT PRINT:", s));
  }
  console.clear();
  console.move(1, 1);
  return chain_to(machine_, files_.leaving_to);
}

std::optional<int> ActivityReports::choose_function() {
  Console& console = machine_.console();
  screens_.paint_screen(reports::kMenuScreen);
  if (history()) write_entries(console, reports::kHistoryMenuLines);
  const EntryField& field = history() ? reports::kHistoryMenuField : reports::kMenuField;
  show_pending_message();
  for (;;) {
    // The last function chosen is offered as the default. Any exit other than F1 or acceptance
    // asks again.
    float n = edit_unsigned_number(editors_, field, static_cast<float>(function_));
    if (editors_.exit_code == FieldExit::kF1) return std::nullopt;
    if (editors_.exit_code != FieldExit::kAccepted) continue;
    function_ = static_cast<int>(n);
    return function_;
  }
}

// Dates are kept as six separate numbers and put together on demand: 3, 1, 86, 3, 31, 86 gives a
// range from March 1 to March 31.
DateRange ActivityReports::range() const {
  return {Date::from_parts(dates_[0], dates_[1], dates_[2]),
          Date::from_parts(dates_[3], dates_[4], dates_[5])};
}

bool ActivityReports::enter_dates() {
  Console& console = machine_.console();
  screens_.paint_screen(reports::kDateScreen);
  show_at(console, reports::kFunctionTitle, reports::function_title(function_));
  // The loop has one field more than there are date parts, the last being the answer. kDateFields
  // and dates_ are both indexed with n - 1, so the table must not have more entries than dates_
  // has elements.
  constexpr int kDateCount = static_cast<int>(std::size(reports::kDateFields));
  bool menu = false;
  bool ran = run_field_loop(editors_, kDateCount + 1, [&]() -> FieldStep {
    const int n = editors_.field_index;
    if (n <= kDateCount) {
      float& part = dates_[n - 1];
      const EntryField& field = reports::kDateFields[n - 1];
      float value = edit_unsigned_number(editors_, field, part);
      if (std::optional<FieldStep> step = unless_accepted(editors_, menu)) return *step;
      // An accepted part is stored at once, so it stays as the default for the next visit even
      // when F1 then leaves the screen.
      part = value;
      show_at(console, field, zero_fill(value, field.width));
      return FieldStep::kNext;
    }
    std::string answer = editors_.edit_text(reports::kDateAnswer, std::string());
    if (std::optional<FieldStep> step = unless_accepted(editors_, menu)) return *step;
    if (answer == "Y") return FieldStep::kNext;
    if (answer == "N") {
      for (float& part : dates_) part = 0;
      show_at(console, reports::kDateRangePrompt, "__/__/__ TO __/__/__");
      // The loop's own step forward makes this field 1, the first month. Any answer but Y or N
      // only steps back, so the answer is asked again with the dates kept.
      editors_.field_index = 0;
    } else {
      --editors_.field_index;
    }
    show_prompt(console, reports::kDateAnswer);
    return FieldStep::kNext;
  });
  return ran && !menu;
}

void ActivityReports::choose_statuses() {
  Console& console = machine_.console();
  for (;;) {
    screens_.paint_screen(reports::kStatusScreen);
    show_at(console, reports::kRangeFrom, range().from.text());
    show_at(console, reports::kRangeTo, range().to.text());
    show_pending_message();
    float n =
        edit_unsigned_number(editors_, reports::kStatusField, static_cast<float>(status_choice_));
    if (editors_.exit_code == FieldExit::kF1) {
      // Back to the dates, and from there to the menu.
      if (!enter_dates()) return;
      // Going round again repaints the status screen with the range just entered.
      continue;
    }
    if (editors_.exit_code != FieldExit::kAccepted) continue;
    status_choice_ = static_cast<int>(n);
    please_wait();
    // Choices count from 1 and the table from 0, so choice 3 takes entry 2. The code relies on
    // kStatusField accepting only numbers from 1 to the size of the table.
    hours_by_status(reports::kStatusCodes[status_choice_ - 1]);
    check_printer();
  }
}

void ActivityReports::selected_reports() {
  for (;;) {
    std::optional<std::string> report_number = enter_report_number();
    if (!report_number) return;
    please_wait();
    print_selected(*report_number);
    check_printer();
  }
}

std::optional<std::string> ActivityReports::enter_report_number() {
  Console& console = machine_.console();
  screens_.paint_screen(reports::kReportScreen);
  // A message longer than the blanks that clear the line goes whole at the
  // first look-up.
  size_t blanks = std::max<size_t>(kMessageBlanks, show_pending_message());
  // Both parts are kept outside the loop, so after a number that is not on file the clerk finds
  // them as defaults and can change just one.
  float call = 0;
  float suffix = 0;
  for (;;) {
    bool menu = false;
    run_field_loop(editors_, 2, [&]() -> FieldStep {
      const bool first = editors_.field_index == 1;
      const EntryField& field = first ? reports::kCallField : reports::kSuffixField;
      float value = edit_unsigned_number(editors_, field, first ? call : suffix);
      if (std::optional<FieldStep> step = unless_accepted(editors_, menu)) return *step;
      if (first) {
        call = value;
        show_at(console, field, blank_fill(number_text(value), field.width));
      } else {
        suffix = value;
        show_at(console, field, zero_fill(value, field.width));
      }
      return FieldStep::kNext;
    });
    if (menu) return std::nullopt;
    std::string report_number = make_report_number(call, suffix);
    // A pending message of 40 characters is cleared with 40 blanks at the first look-up; the
    // exchange then sets the count back to 18 for the later ones.
    show_message(console, kBlanks80.substr(0, std::exchange(blanks, kMessageBlanks)));
    std::string record;
    const IndexedFile& reports = history() ? responses_ : incidents_;
    KeyLookup found = reports.find(report_number, record);
    if (found.found()) return report_number;
    show_message(console, found.failed() ? notice_text(machine_, "CANNOT READ:", found.failure)
                                         : std::string(kNotOnFile));
  }
}

bool ActivityReports::print_selected(const std::string& report_number) {
  // Walks only move forward, so each selected report gets new ones; that lets the clerk ask for
  // reports in any order.
  IndexWalk attendance = unit_walk();
  IndexWalk patients = patient_walk();
  std::string record;
  if (history()) {
    if (!responses_.find(report_number, record).found()) return false;
    ResponseRecord response = ResponseCodec::decode(record);
    print_report(report_of(response), attendance, patients);
    return true;
  }
  if (!incidents_.find(report_number, record).found()) return false;
  IncidentRecord incident = decode_incident(record);
  // The report keeps a pointer to this record, so it is declared here, where it lives until
  // printing is done.
  std::optional<ResponseRecord> response;
  if (responses_.find(report_number, record).found()) response = ResponseCodec::decode(record);
  print_report(report_of(incident, response ? &*response : nullptr), attendance, patients);
  return true;
}

void ActivityReports::print_all_reports() {
  const DateRange dates = range();
  // These walks are shared by all reports of the run. Reports come in index order, so each walk
  // moves forward through its file once instead of being searched from the start for every report.
  IndexWalk attendance = unit_walk();
  IndexWalk patients = patient_walk();
  IndexWalk responses = response_walk();
  if (history()) {
    while (responses.next()) {
      ResponseRecord response = ResponseCodec::decode(responses.record());
      if (!dates.holds_yymmdd(response.call_date)) continue;
      print_report(report_of(response), attendance, patients);
    }
  } else {
    const FileDef& kind = *files_.incidents;
    IndexWalk incidents(machine_.data().files(), incidents_.index(), kind.primary().entry_length,
                        incidents_.data(), kind);
    // Without this a failed read would end the loop just as the last record does, and the clerk
    // would not learn that the printout is cut short.
    incidents.failures_to(&read_failure_);
    while (incidents.next()) {
      IncidentRecord incident = decode_incident(incidents.record());
      const std::string report_number = blank_fill(incident.report_number, kReportNumberWidth);
      // Only numbers with 00 from the seventh character on are printed: 12345600 goes on, 12345601
      // is skipped. Filling to the full width first keeps substr within the string and gives the
      // form that the walks are advanced to.
      if (report_number.substr(6) != "00") continue;
      const DateParts& call = incident.call_date;
      if (!dates.holds(Date::from_fields(call.month, call.day, call.year))) continue;
      std::optional<ResponseRecord> response;
      // Responses of incidents passed over above are skipped here as the walk moves up to this
      // number. When there is none for it, the report prints from the incident record alone.
      if (responses.advance_to(report_number)) response = ResponseCodec::decode(responses.record());
      print_report(report_of(incident, response ? &*response : nullptr), attendance, patients);
    }
  }
  summary();
}

void ActivityReports::print_report(const ActivityReport& report, IndexWalk& attendance,
                                   IndexWalk& patients) {
  print_activity_report(writer_, labels_, report);
  const std::string report_number = blank_fill(report.report_number, kReportNumberWidth);
  // The patients are looked up before the attendance is printed, because print_attendance must
  // know whether more follows in order to decide on a next page after a full one.
  const bool has_patients = patients.advance_to(report_number);
  if (attendance.advance_to(report_number)) {
    print_attendance(writer_, labels_, report_number, attendance, has_patients);
  }
  if (has_patients) {
    // Printing a report's patients is a look at their records.
    if (RecordAudit* log = audit_of(machine_.data())) {
      log->viewed(files_.ems_patients.data_name, compact_report_number(report_number));
    }
    print_ems_details(writer_, labels_, report_number, patients);
  }
}

void ActivityReports::summary() { print_personnel_summary(writer_, unit_walk(), range()); }

void ActivityReports::hours_by_status(std::string_view status) {
  print_hours_by_status(writer_, status_walk(), range(), status);
}

// Each call gives a new walk over the attendance lines. It reports failures into read_failure_ of
// this object, which is mutable because the walk methods are const, so a walk must not outlive the
// program.
IndexWalk ActivityReports::unit_walk() const {
  IndexWalk walk(machine_.data().files(), unit_index_, files_.unit_index().entry_length,
                 attendance_.data(), files_.attendance);
  walk.failures_to(&read_failure_);
  return walk;
}

// The same attendance lines as unit_walk, but in the order of the status index.
IndexWalk ActivityReports::status_walk() const {
  IndexWalk walk(machine_.data().files(), status_index_, files_.status_index().entry_length,
                 attendance_.data(), files_.attendance);
  walk.failures_to(&read_failure_);
  return walk;
}

IndexWalk ActivityReports::response_walk() const {
  IndexWalk walk(machine_.data().files(), responses_.index(),
                 files_.responses.primary().entry_length, responses_.data(), files_.responses);
  walk.failures_to(&read_failure_);
  return walk;
}

IndexWalk ActivityReports::patient_walk() const {
  IndexWalk walk(machine_.data().files(), patients_.index(),
                 files_.ems_patients.primary().entry_length, patients_.data(), files_.ems_patients);
  walk.failures_to(&read_failure_);
  return walk;
}

void ActivityReports::please_wait() { show_please_wait(machine_.console()); }

size_t ActivityReports::show_pending_message() {
  if (message_.empty()) return 0;
  show_message(machine_.console(), message_);
  // The message is emptied as it is shown, so it appears on one screen only. The length returned
  // tells enter_report_number how much to blank out later.
  return std::exchange(message_, std::string()).size();
}

void ActivityReports::check_printer() {
  // The flush comes first so that a failure on the last lines shows up in the status. Both
  // statuses are taken and so reset, even though only one is named; a failed read goes before a
  // failed printer.
  writer_.flush();
  Status printed = writer_.take_status();
  Status read = std::exchange(read_failure_, Status::ok());
  if (!read.is_ok()) {
    message_ = notice_text(machine_, "PRINTOUT INCOMPLETE:", read);
  } else if (!printed.is_ok()) {
    message_ = notice_text(machine_, "CANNOT PRINT:", printed);
  }
}

}  // namespace firelog
