/*
 * Adds the month's summary lines up by key, prints the totals as a series of tables and then
 * writes them as the summaries work file. add_summary_lines builds the ordered map that both the
 * tables and the file are made from. SummaryListing reads fixed keys one by one and open-ended
 * keys by a scan over their code, and hands rows to MonthlyListing. The 05 and 07 copies are not
 * printed but do go into the file. Printing comes first, and a printer failure returns before the
 * work file is written.
 */
#include "outside/monthly_summary_printer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "base/common.h"
#include "base/masks.h"
#include "outside/monthly_listing.h"
#include "program/program_names.h"
#include "records/control_record.h"
#include "records/indexed_file.h"
#include "records/master_info.h"
#include "records/master_records.h"
#include "records/registry.h"
#include "screen/notices.h"
#include "screen/report_writer.h"
#include "screen/screen.h"

namespace firelog {
namespace {

// Five station columns and the sum that station_row puts in the sixth place.
constexpr std::string_view kStationHeadings[] = {"STA 1", "STA 2", "STA 3",
                                                 "STA 4", "STA 5", "TOTAL"};
constexpr TableColumns kByStation{kStationHeadings, "###,###"};
constexpr std::string_view kCallHeadings[] = {"CALLS"};
constexpr TableColumns kCalls{kCallHeadings, "###,###"};
constexpr std::string_view kResponseHeadings[] = {"RESPONSES"};
constexpr TableColumns kResponses{kResponseHeadings, "###,###"};
constexpr std::string_view kQuantityHeadings[] = {"QUANTITY"};
constexpr TableColumns kQuantities{kQuantityHeadings, "###,###"};
constexpr std::string_view kMutualAidHeadings[] = {"RECEIVED", "GIVEN"};
constexpr TableColumns kMutualAid{kMutualAidHeadings, "###,###"};
constexpr std::string_view kAmountHeadings[] = {"EST. VALUE", "EST. LOSS"};
constexpr TableColumns kAmounts{kAmountHeadings, "###,###,###"};

// In key order: 04201 is Sunday and 04207 Saturday.
constexpr std::string_view kDays[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                      "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::string_view kAmountKinds[] = {"STRUCTURE", "CONTENT", "VEHICLE"};
constexpr int kStations = 5;
constexpr int kAlarmTypes = 6;
constexpr int kHours = 24;
constexpr int kEquipmentItems = 30;
constexpr int kCensusTractKey = 2100;

// A name of a master file by its ID; blank when not on file.
using NameOf = std::function<std::string(std::string_view id)>;

// Keeps references to the listing, totals and master information, which must outlive it; run uses
// it as a temporary within one statement.
class SummaryListing {
 public:
  SummaryListing(MonthlyListing& out, const SummaryTotals& totals, const MasterInfoRecord& info,
                 NameOf personnel, NameOf mutual_aid)
      : out_(out),
        totals_(totals),
        info_(info),
        personnel_(std::move(personnel)),
        mutual_aid_(std::move(mutual_aid)) {}

  void print() {
    alarm_types();
    stations();
    station_table("CALLS BY DAY OF WEEK AND FIRST RESPONDING STATION", 4201, 7,
                  [](int k) { return std::string(kDays[k]); });
    // Row 0 reads 06101 and is labelled "00:00 - 00:59"; row 23 reads 06124, which also holds
    // times that hour_key cut to 24.
    station_table("CALLS BY HOUR OF CALL AND FIRST RESPONDING STATION", 6101, kHours, [](int k) {
      std::string hour = zero_fill(k, 2);
      return hour + ":00 - " + hour + ":59";
    });
    station_table("CALLS BY ALARM TYPE AND FIRST RESPONDING STATION", 4301, kAlarmTypes,
                  [this](int k) { return alarm_title(k + 1); });
    qualified_table("CALLS BY COMPANY INSPECTION DISTRICT", 1300, kCalls, district_label);
    qualified_station_table("RESPONSES BY DISTRICT AND STATION", 4400, district_label);
    // The key holds the tract as a whole number of hundredths, so 12345 is shown as 123.45.
    qualified_table("CALLS BY CENSUS TRACT", kCensusTractKey, kCalls, [](const std::string& q) {
      return format_mask("####.##", tract_of(q) / 100.0);
    });
    equipment();
    qualified_table("UNITS RESPONDING", 9100, kResponses,
                    [](const std::string& q) { return q.substr(0, 3); });
    // The ID fills the first 5 of the 8 qualifier characters; the rest is blank fill.
    qualified_table("ATTENDANCE BY PERSON", 10100, kCalls, [this](const std::string& q) {
      std::string id = q.substr(0, 5);
      return id + "  " + personnel_(id);
    });
    qualified_table(
        "MUTUAL AID RECEIVED AND GIVEN", 11100, kMutualAid,
        [this](const std::string& q) {
          std::string id = q.substr(0, 5);
          return id + "  " + mutual_aid_(id);
        },
        2);
    amounts();
  }

 private:
  const SummaryColumns& of(int code, std::string_view qualifier = {}) const {
    // Static, so the reference returned for a key that is not in the totals stays valid; such a
    // key reads as zeros.
    static const SummaryColumns kNone{};
    // The key must be built to full width to match: 4101 becomes "04101" followed by 8 blanks.
    auto it = totals_.find(summary_key_code(code) + blank_fill(qualifier, kQualifierWidth));
    return it == totals_.end() ? kNone : it->second;
  }
  // The totals of every key of `code` that counted anything, in qualifier
  // order (the zero line of a fixed key is left out); census tracts, whose
  // qualifiers are numbers, in the order of their numbers.
  std::vector<std::pair<std::string, SummaryColumns>> with_code(int code) const {
    std::vector<std::pair<std::string, SummaryColumns>> out;
    const std::string prefix = summary_key_code(code);
    // Keys begin with their code and the map is ordered, so those of one code lie together and the
    // scan can stop at the first other prefix.
    for (auto it = totals_.lower_bound(prefix);
         it != totals_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      const SummaryColumns& c = it->second;
      // This also leaves out a mutual aid department whose calls were neither received nor given.
      if (std::all_of(c.begin(), c.end(), [](double v) { return v == 0; })) continue;
      out.emplace_back(it->first.substr(kKeyCodeWidth), c);
    }
    // As text "1000" would come before "900"; comparing the numbers puts 900 first.
    if (code == kCensusTractKey) {
      std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return tract_of(a.first) < tract_of(b.first);
      });
    }
    return out;
  }
  static double tract_of(const std::string& qualifier) { return digits_number(qualifier); }

  static std::string district_label(const std::string& q) {
    // Calls without a district were counted under a blank qualifier, which would otherwise print
    // as an empty label.
    return last_nonblank(q) == 0 ? std::string("(NONE)") : q.substr(0, 3);
  }
  std::string alarm_title(int type) const {
    // Type 6 has a fixed title and is not looked up; types 1 to 5 use call_titles 0 to 4, and a
    // blank title 3 becomes "ALARM TYPE 3".
    if (type == kAlarmTypes) return "AMBULANCE CALL";
    const std::string& title = info_.call_titles[static_cast<size_t>(type - 1)];
    return last_nonblank(title) == 0 ? "ALARM TYPE " + std::to_string(type) : title;
  }
  static std::array<double, kStations + 1> station_row(const SummaryColumns& c) {
    std::array<double, kStations + 1> row{};
    for (int s = 0; s < kStations; ++s) {
      row[static_cast<size_t>(s)] = c[static_cast<size_t>(s)];
      // Columns 2, 0, 1, 0, 0 give the row 2, 0, 1, 0, 0, 3. The sixth column of the summary
      // itself is not read.
      row[kStations] += c[static_cast<size_t>(s)];
    }
    return row;
  }

  void alarm_types() {
    out_.start_table("CALLS BY ALARM TYPE", kCalls);
    // The alarm types are the six columns of this one key, unlike the tables that have a key for
    // each row. A call of another type has no such line and is not in the total.
    const SummaryColumns& calls = of(1101);
    double total = 0;
    for (int t = 1; t <= kAlarmTypes; ++t) {
      double n = calls[static_cast<size_t>(t - 1)];
      total += n;
      out_.row(alarm_title(t), std::array{n});
    }
    out_.row("TOTAL", std::array{total});
  }

  void stations() {
    out_.start_table("CALLS BY STATION", kByStation);
    out_.row("FIRST RESPONDING", station_row(of(4101)));
    // A call that three stations answered counts three times here but at most once in the row
    // above.
    out_.row("ALL RESPONSES", station_row(of(4102)));
  }

  // Reads `count` consecutive codes from `first` and prints a row for each, zeros included, so the
  // table has the same rows every month.
  void station_table(std::string_view title, int first, int count,
                     const std::function<std::string(int)>& label) {
    out_.start_table(title, kByStation);
    std::array<double, kStations + 1> total{};
    for (int k = 0; k < count; ++k) {
      auto row = station_row(of(first + k));
      for (size_t c = 0; c < row.size(); ++c) total[c] += row[c];
      out_.row(label(k), row);
    }
    out_.row("TOTAL", total);
  }

  // `values` is how many leading columns of each key are printed. It must match the headings of
  // `columns` and may not exceed the columns a key has.
  void qualified_table(std::string_view title, int code, const TableColumns& columns,
                       const std::function<std::string(const std::string&)>& label,
                       int values = 1) {
    out_.start_table(title, columns);
    std::vector<double> total(static_cast<size_t>(values), 0);
    for (const auto& [qualifier, c] : with_code(code)) {
      std::vector<double> row(c.begin(), c.begin() + values);
      for (size_t k = 0; k < row.size(); ++k) total[k] += row[k];
      out_.row(label(qualifier), row);
    }
    out_.row("TOTAL", total);
  }

  // Like qualified_table, but each row has the five stations and their sum, as for the district
  // keys, whose columns are station numbers.
  void qualified_station_table(std::string_view title, int code,
                               const std::function<std::string(const std::string&)>& label) {
    out_.start_table(title, kByStation);
    std::array<double, kStations + 1> total{};
    for (const auto& [qualifier, c] : with_code(code)) {
      auto row = station_row(c);
      for (size_t k = 0; k < row.size(); ++k) total[k] += row[k];
      out_.row(label(qualifier), row);
    }
    out_.row("TOTAL", total);
  }

  void equipment() {
    out_.start_table("SPECIAL EQUIPMENT USED", kQuantities);
    for (int k = 1; k <= kEquipmentItems; ++k) {
      double quantity = of(8100 + k)[0];
      const std::string& description = info_.equipment_descriptions[static_cast<size_t>(k - 1)];
      // An item is left out when it has neither a quantity nor a description; one used without a
      // description is printed as "ITEM 7", say.
      if (quantity == 0 && last_nonblank(description) == 0) continue;
      std::string label =
          last_nonblank(description) == 0 ? "ITEM " + std::to_string(k) : description;
      out_.row(label, std::array{quantity});
    }
  }

  void amounts() {
    out_.start_table("ESTIMATED VALUES AND LOSSES", kAmounts);
    std::array<double, 2> total{};
    for (int k = 0; k < 3; ++k) {
      // 1201 to 1203 in the order of kAmountKinds, with the value in the first column and the loss
      // in the second.
      const SummaryColumns& c = of(1201 + k);
      total[0] += c[0];
      total[1] += c[1];
      out_.row(kAmountKinds[k], std::array{c[0], c[1]});
    }
    out_.row("TOTAL", total);
  }

  MonthlyListing& out_;
  const SummaryTotals& totals_;
  const MasterInfoRecord& info_;
  NameOf personnel_;
  NameOf mutual_aid_;
};

// Looks names up in a master file; blank when the file or the ID is not
// there.
NameOf names_in(const IndexedFile& file, std::string (*fit)(std::string_view)) {
  // The file is captured by reference and must outlive the function returned. `fit` brings the ID
  // from the summary key into the form the master file's key needs.
  return [&file, fit](std::string_view id) {
    std::string record;
    // The open test comes first, so no search is made in a file that failed to open.
    if (!file.is_open() || !file.find(master_key(fit(id)), record).found()) return std::string();
    return trimmed(decode_master(record).name);
  };
}

// "00042" is read as 42 and written as "42" before it is fitted, since the zeros would not match
// the master's key.
std::string personnel_id(std::string_view zero_filled) {
  // The summary key holds the ID zero-filled; the master holds it as typed,
  // right-justified.
  return fit_personnel_id(number_text(digits_number(zero_filled)));
}

}  // namespace

// The lines may come in any order, as the map gathers equal keys. A remainder shorter than a line
// is ignored.
SummaryTotals add_summary_lines(std::string_view file) {
  SummaryTotals totals;
  const size_t length = static_cast<size_t>(kSummaryLineLength);
  for (size_t at = 0; at + length <= file.size(); at += length) {
    SummaryLine line = decode_summary_line(file.substr(at, length));
    // Creates the entry on first sight, so a key with nothing but zero lines still gets a record
    // in the summaries file.
    SummaryColumns& sum = totals[line.key()];
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += line.columns[k];
  }
  return totals;
}

// The common way out of run, with or without a failure; an empty notice leaves the one already set
// alone.
Chain MonthlySummaryPrinter::back(std::string notice) {
  if (!notice.empty()) machine_.set_notice(std::move(notice));
  Console& console = machine_.console();
  console.clear();
  console.move(1, 1);
  return chain_to(machine_, kMonthlyProgram);
}

Chain MonthlySummaryPrinter::run() {
  program_function_keys(machine_.console());
  show_please_wait(machine_.console());
  const Directory& data = machine_.data();
  std::string lines;
  if (Status s = data.read_whole(kSummaryLineFile, lines); !s.is_ok()) {
    if (s.is_not_found()) return back(std::string(kNoMonthlyFile));
    return back(notice_text(machine_, kMonthlySortedPrinter, s));
  }
  const SummaryTotals totals = add_summary_lines(lines);
  const std::optional<Date> month_end = read_month_end(data);

  MasterInfoRecord info;
  ControlRecord counts;
  IndexedFile personnel;
  IndexedFile mutual_aid;
  {
    RecordFile master;
    // A failure here is not reported: the listing is still printed, with whatever titles and
    // descriptions `info` holds.
    if (data.open(kMasterInfoFile, kMasterInfoLength, master).is_ok()) {
      (void)read_master_info(master, info);
    }
  }
  // The names are a help to the reader: a master file that cannot be
  // opened leaves them blank.
  if (load_control_record(data, kActivityControlFile, counts).is_ok()) {
    (void)personnel.open(data, kPersonnelFile, counts.e(kPersonnelFile.counter));
    (void)mutual_aid.open(data, kMutualAidFile, counts.e(kMutualAidFile.counter));
  }

  ReportWriter writer(machine_.printer());
  MonthlyListing listing(writer, kMonthlySortedPrinter, "MONTHLY ACTIVITY SUMMARY", month_end);
  // The lookups refer to `personnel` and `mutual_aid`, which therefore have to stay in scope until
  // print returns.
  SummaryListing(listing, totals, info, names_in(personnel, personnel_id),
                 names_in(mutual_aid, fit_mutual_aid_id))
      .print();
  writer.finish();
  // Returning here leaves the summaries work file as it was, so totals that did not print are not
  // offered for installation.
  if (!writer.status().is_ok()) {
    return back(notice_text(machine_, "MONTHLY SUMMARY NOT PRINTED:", writer.status()));
  }

  std::string summaries;
  // The zero fill keeps six digits: January 31, 2005 is the number 50131 and is stored as
  // "050131". An unknown date is stored as six blanks.
  const std::string yymmdd = month_end ? zero_fill(month_end->yymmdd(), 6) : std::string(6, ' ');
  // The map's order makes the records ascend by key without a sort.
  for (const auto& [key, columns] : totals) {
    std::string record = encode_summary_record(
        SummaryRecord{key.substr(0, kKeyCodeWidth), key.substr(kKeyCodeWidth), columns, yymmdd});
    // Brings each record to the fixed length, so that the next one starts at a multiple of it.
    record.resize(static_cast<size_t>(kSummaryRecordLength), ' ');
    summaries += record;
  }
  if (Status s = data.write_all(kSummariesWorkFile, summaries); !s.is_ok()) {
    return back(notice_text(machine_, kMonthlySortedPrinter, s));
  }
  return back();
}

}  // namespace firelog
