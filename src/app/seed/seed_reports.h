// The reports of the demo data set: for each report its incident record,
// its response record, its attendance lines and, for some, EMS patients and
// incident module records. Reports follow one another in call order over
// several months of two years; a few structure fires have a second report,
// suffix 01, for an exposure.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/seed/seed_random.h"
#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/incident_records.h"
#include "records/response_record.h"

namespace firelog::seed {

// Records of one file made one after another. Emptied, it keeps the
// records it held and gives them out again set as new, so that a run of
// reports after the first takes no memory of its own.
template <typename Record>
class MadeRecords {
 public:
  // A record as newly made, at the end.
  Record& add() {
    if (used_ == records_.size()) {
      records_.emplace_back();
    } else if (!only_counted_) {
      records_[used_] = blank();
    }
    return records_[used_++];
  }
  void clear() { used_ = 0; }
  // From now on records are given out again as they were left, not set as
  // new: for records that are only counted, never written.
  void only_count() { only_counted_ = true; }
  bool empty() const { return used_ == 0; }
  std::size_t size() const { return used_; }
  const Record* begin() const { return records_.data(); }
  const Record* end() const { return records_.data() + used_; }

 private:
  static const Record& blank() {
    static const Record made{};
    return made;
  }

  std::vector<Record> records_;
  std::size_t used_ = 0;
  bool only_counted_ = false;
};

// The records of a run of whole reports, each file's in the order made.
struct ReportRecords {
  MadeRecords<IncidentRecord> incidents;      // KZR04001.DAT
  MadeRecords<IncidentModuleRecord> modules;  // KZR04002.DAT
  MadeRecords<NarrativeRecord> narratives;    // KZR04003.DAT
  MadeRecords<IncidentBlockRecord> blocks;    // KZR04004.DAT
  MadeRecords<ResponseRecord> responses;      // KZR25003.DAT
  MadeRecords<AttendanceRecord> attendance;   // KZR25002.DAT
  MadeRecords<EmsRecord> patients;            // KZR25004.DAT

  void clear();
  // See MadeRecords::only_count.
  void only_count();
};

// The first and the last day the reports are spread over, unless told.
inline constexpr int kFirstYear = 1987, kFirstMonth = 9, kFirstDay = 1;
inline constexpr int kLastYear = 1988, kLastMonth = 4, kLastDay = 30;

// The days the calls are spread over, both included, years in four digits.
struct CallPeriod {
  int first_year = kFirstYear, first_month = kFirstMonth, first_day = kFirstDay;
  int last_year = kLastYear, last_month = kLastMonth, last_day = kLastDay;

  // January 1 of `first` to December 31 of `last`.
  static CallPeriod years(int first, int last) { return {first, 1, 1, last, 12, 31}; }
};
// The first call number given.
inline constexpr int kFirstCallNumber = 1001;

// What the making of the reports carries from one call to the next: the
// reports of a call depend on it alone, so that the calls from any point
// on can be made again from it, on any thread.
struct CallStart {
  std::uint64_t random = 0;  // the state of the number source (the seed at the first call)
  int call_number = kFirstCallNumber;
  std::int64_t made = 0;  // reports made before the call
};

class Maker;

// Makes the reports of a data set of `reports` reports, call by call.
class ReportMaker {
 public:
  explicit ReportMaker(std::int64_t reports, CallPeriod period = {});
  ~ReportMaker();
  ReportMaker(const ReportMaker&) = delete;
  ReportMaker& operator=(const ReportMaker&) = delete;

  // Adds the report of the call at `start` to `records`, and the second
  // report of an exposure when the call has one; returns where the next
  // call starts. The reports are all made once the start's `made` reaches
  // the number of reports. What a call draws depends on what it sets in
  // its own records alone, never on what they held before, so that
  // `records` may be only counted (ReportRecords::only_count).
  CallStart make_call(const CallStart& start, ReportRecords& records);

 private:
  std::int64_t reports_;
  CallPeriod period_;
  SeedRandom random_;
  std::unique_ptr<Maker> maker_;
};

}  // namespace firelog::seed
