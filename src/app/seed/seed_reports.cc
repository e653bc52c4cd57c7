/*
 * Makes fire report records from drawn numbers, one call at a time. ReportMaker::make_call takes
 * the generator state, call number and report count a call starts with, settles the facts the
 * call's records share in a Report, and hands that to Maker, which fills the record lists. It
 * returns the start of the next call, so a call can be made again from its start alone, by another
 * ReportMaker too. That holds only while the draws keep their number and order: adding, dropping
 * or moving one changes the data from that point on. Maker shares the generator of its ReportMaker
 * by reference.
 */
#include "app/seed/seed_reports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "app/seed/seed_vocabulary.h"
#include "base/common.h"
#include "base/date_time.h"
#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/incident_records.h"
#include "records/report_number.h"
#include "records/response_record.h"

namespace firelog::seed {
namespace {

constexpr int kMinutesPerDay = 24 * 60;

// A calendar day with its full year; the functions below cut the year to two digits for the
// records.
struct Date {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
};

// A date from its days since 1 January 1970 (days_from_civil's inverse).
Date civil_from_days(int z) {
  // The shift makes day 0 the 1st of March of year 0, so that a leap day comes last in its year.
  // Day 0 of 1970 becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of that
  // year.
  z += 719468;
  // Eras are 400 years of 146097 days. Division truncates towards zero, so a negative day is moved
  // down first to land in the era before.
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // Takes out the leap days gathered so far, so that what is left divides evenly by 365.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, and 153 days make five of them. Day 306 gives month 10, which is
  // January, and day 1.
  const int mp = (5 * doy + 2) / 153;
  Date date;
  date.day = doy - (153 * mp + 2) / 5 + 1;
  date.month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March year before, so they take one more: 1600 + 369 + 1 is
  // 1970.
  date.year = yoe + era * 400 + (date.month <= 2);
  return date;
}

// The century is dropped here: 2005 is written as 05.
DateParts date_parts(const Date& d) {
  return {zero_fill(d.month, 2), zero_fill(d.day, 2), zero_fill(d.year % 100, 2)};
}

// yymmdd as a number.
float yymmdd(const Date& d) {
  // At most 991231, which a float holds exactly. 3 March 1988 gives 880303; a year such as 2005
  // has no leading zero as a number, so 2 January gives 50102.
  return static_cast<float>((d.year % 100) * 10000 + d.month * 100 + d.day);
}

// Minutes since midnight as hhmm.
int hhmm(int minutes) {
  // Times that run past midnight wrap to the clock: 1445 minutes become 5, written 5, and 1439
  // gives 2359.
  minutes %= kMinutesPerDay;
  return minutes / 60 * 100 + minutes % 60;
}

// The caller sees to it that `code` has a character k and that it is a decimal digit; neither is
// checked.
int digit(std::string_view code, size_t k) { return code[k] - '0'; }

// The activity types of the response record: 1-5 the call titles, 6
// ambulance call.
enum Activity { kFire = 1, kRescue, kHazard, kService, kFalseAlarm, kAmbulance };

// F/F stands twice so that an even pick gives it two times in five.
constexpr std::string_view kCrewPositions[] = {"ENG", "F/F", "F/F", "F/M", "OTH"};

// The parts of a report that its files repeat: chosen once, written into
// the incident record, the response record and the detail lines.
struct Report {
  // Number and situation are changed between two reports of one call; the other members stay as
  // they are.
  std::string number;
  Date date;
  int alarm = 0;       // minutes since midnight
  // Kept unwrapped, so that later times compare as greater and the days passed can be counted;
  // hhmm() wraps them when they are written.
  int arrival = 0;     // minutes since midnight, may pass 1440
  int in_service = 0;  // likewise
  Activity activity = kService;
  std::string situation;  // two digits
  char mutual_aid = ' ';
  // Never empty when a report is made: the first unit is read without a check, and people are
  // shared out by the remainder of the number of units.
  std::vector<seed::Unit> units;
  bool fire() const { return situation[0] == '1'; }
  bool structure_fire() const { return is("11"); }
  bool vehicle_fire() const { return is("13"); }
  bool is(std::string_view code) const { return std::string_view(situation) == code; }
};

}  // namespace

// Turns a Report into records. It lives as long as its ReportMaker, so what it keeps between calls
// may save work but must not change what is drawn.
class Maker {
 public:
  // Draws nothing. At least one member has to be an officer, or officer() has nothing to pick from
  // and the choice of who attended never ends.
  explicit Maker(SeedRandom& random) : random_(random) {
    for (const Member& m : members()) {
      if (m.officer) officers_.push_back(&m);
    }
  }

  // Where the records made go next.
  void fill(ReportRecords& records) { records_ = &records; }

  // fill() comes first, since records_ starts null. The incident is made before the others because
  // the response and module records copy from it; its reference stays good, as the later records
  // go to other lists. The order of the steps is also the order of the draws.
  void make(const Report& report) {
    IncidentRecord& incident = records_->incidents.add();
    incident_for(report, incident);
    response_for(report, incident, records_->responses.add());
    add_attendance(report);
    add_patients(report);
    if (report.fire()) add_modules(report, incident);
  }

  // A code of a classification whose digits start with one of `leads`.
  std::string code_of(ClassificationId id, std::string_view leads = "") {
    return std::string(code_view(id, leads));
  }
  // One draw, whatever the number of codes. At least one code must match, since a pick from an
  // empty list would take a remainder by 0.
  std::string_view code_view(ClassificationId id, std::string_view leads = "") {
    return random_.pick(std::span<const std::string_view>(codes_of(id, leads)));
  }

 private:
  // The codes of a classification whose digits start with one of `leads`
  // (all of them for none), gathered once for each such choice.
  struct Choice {
    ClassificationId id;
    // A view of the caller's text, not a copy, so `leads` has to be a literal or something else
    // that outlives the Maker.
    std::string_view leads;
    std::vector<std::string_view> codes;
  };
  // Found by a plain search, as there are few choices. The reference holds only until the next new
  // choice, which may move the others; code_view() takes its pick from it at once.
  const std::vector<std::string_view>& codes_of(ClassificationId id, std::string_view leads) {
    for (const Choice& c : choices_) {
      if (c.id == id && c.leads == leads) return c.codes;
    }
    Choice& choice = choices_.emplace_back(Choice{id, leads, {}});
    for (const Code& code : classification(id).codes) {
      // Each character of `leads` is a lead of its own: "67" takes codes that start with 6 or with
      // 7.
      if (leads.empty() || leads.find(code.digits[0]) != std::string_view::npos) {
        choice.codes.push_back(code.digits);
      }
    }
    return choice.codes;
  }

  template <size_t N>
  std::array<int, N> digits_of(ClassificationId id) {
    // One code is drawn and split, so the digits belong together; drawing them one by one could
    // give a code that is not in the classification. The code needs at least N digits.
    const std::string_view code = code_view(id);
    std::array<int, N> out{};
    for (size_t k = 0; k < N; ++k) out[k] = digit(code, k);
    return out;
  }
  int single_of(ClassificationId id) { return digit(code_view(id), 0); }

  std::string_view pick(std::span<const std::string_view> items) { return random_.pick(items); }
  // Each draw is a statement of its own, so that the order of the draws,
  // and with it the data set, does not depend on the compiler. Each fills
  // `out`, keeping its room.
  void person(std::string& out) {
    const std::string_view first = pick(first_names());
    const std::string_view last = pick(last_names());
    out.assign(first).append(" ").append(last);
  }
  void surname_first(std::string& out) {
    const std::string_view last = pick(last_names());
    const std::string_view first = pick(first_names());
    out.assign(last).append(" ").append(first.substr(0, 1));
  }
  void address(std::string& out) {
    // Gives 100 to 9999: block 12 and number 34 make 1234.
    const int block = random_.between(1, 99) * 100;
    const int number = block + random_.between(0, 99);
    const std::string_view street = pick(streets());
    out = std::to_string(number);
    out.append(" ").append(street);
  }
  Telephone phone() {
    // The braces matter: a braced list is evaluated from left to right, while the arguments of a
    // plain call may be evaluated in any order.
    return {random_.chance(70) ? 708 : 312, random_.between(200, 999), random_.between(0, 9999)};
  }
  const Member& officer() {
    return *officers_[static_cast<size_t>(
        random_.between(0, static_cast<int>(officers_.size()) - 1))];
  }

  // Fields set only under a condition otherwise keep what add() gave them, and the vehicle
  // counters are raised from there.
  void incident_for(const Report& r, IncidentRecord& in) {
    in.report_number = r.number;
    in.call_date = date_parts(r.date);
    // 1 for Sunday to 7 for Saturday. Day 0, 1 January 1970, gives 4 + 1 = 5, a Thursday.
    in.day_of_week = (days_from_civil(r.date.year, r.date.month, r.date.day) + 4) % 7 + 1;
    in.alarm_time = hhmm(r.alarm);
    in.arrival_time = hhmm(r.arrival);
    in.in_service_time = hhmm(r.in_service);
    in.situation_found = {digit(r.situation, 0), digit(r.situation, 1)};
    // Just the first and last branches draw, so moving a kind of call to another branch shifts the
    // draws after it.
    in.action_taken = r.fire()                    ? random_.between(1, 2)
                      : r.activity == kAmbulance  ? 5
                      : r.activity == kRescue     ? 4
                      : r.activity == kFalseAlarm ? 7
                                                  : single_of(kActionTaken);
    in.mutual_aid = r.mutual_aid;
    const std::string_view property = code_view(kFixedPropertyUse, r.vehicle_fire() ? "9" : "");
    in.fixed_property_use = {digit(property, 0), digit(property, 1), digit(property, 2)};
    address(in.address);
    std::string_view city = pick(cities());
    in.zip = 0;
    // The last five characters of a city entry have to be its digits; they are read as one number,
    // so an entry ending in 60101 gives 6, 60, 601, 6010 and 60101.
    for (char c : city.substr(city.size() - 5)) in.zip = in.zip * 10 + (c - '0');
    // From 840100 to 846700 in steps of 100, one in five with 2 added: a draw of 12 gives 841200
    // or 841202.
    in.census_tract = 840000 + random_.between(1, 67) * 100;
    if (random_.chance(20)) in.census_tract += 2;
    surname_first(in.occupant_name);
    in.occupant_phone = phone();
    if (random_.chance(30)) in.room = std::to_string(random_.between(1, 12)) + "A";
    if (random_.chance(60)) {
      // Just the name is shared; the owner's address and telephone are drawn anew even when owner
      // and occupant are the same.
      in.owner_name = in.occupant_name;
    } else {
      surname_first(in.owner_name);
    }
    address(in.owner_address);
    in.owner_phone = phone();
    in.alarm_method = single_of(kMethodOfAlarm);
    // The station's name without its first character, then a dash and a letter from A to D. The
    // units are sorted by name, so this is the station of the least one.
    in.inspection_district.assign(r.units.front().station.substr(1)).append("-");
    in.inspection_district.push_back(static_cast<char>('A' + random_.between(0, 3)));
    in.shift.assign(1, static_cast<char>('A' + random_.between(0, 2)));
    // The chance is drawn for structure fires alone, as && stops at the first false; the casualty
    // lines further down rely on the same.
    in.alarm_count = r.structure_fire() && random_.chance(15) ? 2 : 1;
    in.personnel_responding = static_cast<int>(r.units.size()) * random_.between(2, 4);
    for (const seed::Unit& u : r.units) {
      if (u.name[0] == 'E')
        ++in.engines_responding;
      else if (u.name[0] == 'T')
        ++in.aerial_responding;
      else
        ++in.other_vehicles;
    }

    const Member& oic = officer();
    in.officer_in_charge.assign(oic.name);
    in.officer_date = in.call_date;
    if (random_.chance(50)) {
      in.report_by = in.officer_in_charge;
    } else {
      in.report_by.assign(officer().name);
    }
    in.report_date = in.call_date;
    if (r.fire() && random_.chance(10)) in.injuries_fire_service = 1;
    if ((r.fire() || r.activity == kRescue) && random_.chance(15)) {
      in.injuries_other = random_.between(1, 3);
    }
    if (r.structure_fire() && random_.chance(2)) in.fatalities_other = 1;
    add_fire_details(r, in);
  }

  // The fire lines of the incident report: fire details for every fire,
  // mobile property for vehicle fires, structure details for structure
  // fires; all 0 for other calls.
  void add_fire_details(const Report& r, IncidentRecord& in) {
    if (r.fire()) {
      in.ignition_factor = digits_of<2>(kIgnitionFactor);
      in.complex = digits_of<2>(kComplex);
      in.area_of_origin = digits_of<2>(kAreaOfOrigin);
      in.equipment_involved = digits_of<2>(kEquipmentInvolved);
      in.heat_of_ignition = digits_of<2>(kFormOfHeat);
      in.material_ignited_type = digits_of<2>(kMaterialType);
      in.material_ignited_form = digits_of<2>(kMaterialForm);
      in.level_of_origin = single_of(kLevelOfOrigin);
      in.stories = single_of(kStories);
      const int loss =
          r.structure_fire() ? random_.between(5, 900) * 100 : random_.between(0, 50) * 50;
      char amount[16];
      // Right-aligned in nine characters, so 12500 has four blanks before it. The largest loss,
      // 90000, leaves the width at nine, which is what the module record takes.
      std::snprintf(amount, sizeof amount, "%9d", loss);
      in.dollar_loss = amount;
      // Equipment code 00 leaves the make, model, year and serial number unset and draws nothing
      // for them.
      if (in.equipment_involved != std::array<int, 2>{0, 0}) {
        in.equipment_year = random_.between(70, 87);
        in.equipment_make = std::string(pick(equipment_makes()));
        in.equipment_model = "MODEL " + std::to_string(random_.between(100, 999));
        in.equipment_serial = "SN" + std::to_string(random_.between(100000, 999999));
      }
    }
    if (r.vehicle_fire()) {
      in.mobile_property_type = digits_of<2>(kMobileProperty);
      in.mobile_year = random_.between(72, 88);
      in.mobile_make = std::string(pick(vehicle_makes()));
      in.mobile_model = random_.chance(50) ? "SEDAN" : "PICKUP";
      in.mobile_serial = "1G" + std::to_string(random_.between(10000000, 99999999));
      in.mobile_license = "IL " + std::to_string(random_.between(100000, 999999));
    }
    if (r.structure_fire()) {
      in.extinguishment_method = single_of(kExtinguishment);
      in.construction_type = single_of(kConstruction);
      in.flame_damage = single_of(kFlameDamage);
      in.smoke_damage = single_of(kSmokeDamage);
      in.detector_performance = single_of(kDetector);
      in.sprinkler_performance = single_of(kSprinkler);
      in.smoke_material = digits_of<2>(kSmokeMaterial);
      in.smoke_avenue = single_of(kSmokeAvenue);
    }
  }

  // Needs the incident already filled: alarm count, casualties, address and ignition factor decide
  // fields here.
  void response_for(const Report& r, const IncidentRecord& in, ResponseRecord& out) {
    out.report_number = r.number;
    out.time_dismissed = static_cast<float>(hhmm(r.in_service));
    out.activity_type = static_cast<float>(r.activity);
    out.mutual_aid = r.mutual_aid;
    if (r.mutual_aid != ' ') {
      std::span<const Department> partners = mutual_aid_departments();
      // Partners follow one another from a random first, wrapping at the end: of 5, first 4 and
      // count 3 give 4, 0 and 1. That keeps them different without drawing again, as long as there
      // are at least three.
      int first = random_.between(0, static_cast<int>(partners.size()) - 1);
      int count = random_.between(1, 3);
      // The count is drawn for given aid too and then replaced, so both kinds use the same number
      // of draws.
      if (r.mutual_aid == 'G') count = 1;  // given goes to one department
      for (int k = 0; k < count; ++k) {
        out.department_ids[static_cast<size_t>(k)].assign(
            partners[static_cast<size_t>((first + k) % partners.size())].id);
      }
    }
    std::vector<std::string_view>& stations = stations_;
    stations.clear();
    // The limits keep the writes within the record's slots; a call from make_call() has at most
    // six units. Each station is listed once, in the order its first unit comes.
    for (size_t k = 0; k < r.units.size() && k < 20; ++k) {
      out.units[k].assign(r.units[k].name);
      if (std::find(stations.begin(), stations.end(), r.units[k].station) == stations.end()) {
        stations.push_back(r.units[k].station);
      }
    }
    for (size_t k = 0; k < stations.size() && k < 10; ++k) out.stations[k] = stations[k];
    if (r.structure_fire()) out.battalions[0] = random_.chance(50) ? "1" : "2";
    const char yes = 'Y', no = 'N';
    out.alerted_chief = r.structure_fire() ? yes : no;
    out.alerted_deputy = r.structure_fire() && in.alarm_count > 1 ? yes : no;
    out.alerted_chaplain = in.fatalities_other > 0 ? yes : no;
    out.alerted_other = r.activity == kHazard && random_.chance(50) ? yes : no;
    if (out.alerted_other == yes) out.alerted_other_name = random_.chance(50) ? "EPA" : "UTILITY";
    if (r.activity == kRescue || r.fire() || random_.chance(20)) {
      out.police_code_1 = static_cast<float>(random_.between(1, 6));
      if (random_.chance(20)) {
        // The code after the first, wrapping from 6 to 1, so the two never agree: 3 gives 4 and 6
        // gives 1.
        out.police_code_2 = static_cast<float>(static_cast<int>(out.police_code_1) % 6 + 1);
      }
    }
    for (char& flag : out.send_reports_to) flag = no;
    out.send_reports_to[ResponseRecord::kSendChief] = r.structure_fire() ? yes : no;
    out.send_reports_to[ResponseRecord::kSendFpb] = r.fire() ? yes : no;
    out.send_reports_to[ResponseRecord::kSendEms] = r.activity == kAmbulance ? yes : no;
    out.send_reports_to[ResponseRecord::kSendBilling] =
        r.activity == kAmbulance && random_.chance(70) ? yes : no;
    out.send_reports_to[ResponseRecord::kSendTollway] =
        in.address.find("INTERSTATE") != std::string::npos ? yes : no;
    out.send_reports_to[ResponseRecord::kSendSpecialHandling] = random_.chance(3) ? yes : no;
    const int items = r.fire() ? random_.between(1, 4) : random_.between(0, 2);
    for (int k = 0; k < items; ++k) {
      // The right side of an assignment is evaluated first, so the quantity is drawn before the
      // slot. A slot drawn twice keeps the later quantity, so there may be fewer kinds of
      // equipment than `items`.
      out.equipment_quantities[static_cast<size_t>(random_.between(0, 29))] =
          static_cast<float>(random_.between(1, 4));
    }
    if (r.structure_fire()) {
      amount(out, ResponseRecord::kStructure, 40000, 400000);
      amount(out, ResponseRecord::kContents, 5000, 80000);
    } else if (r.vehicle_fire()) {
      amount(out, ResponseRecord::kVehicle, 500, 20000);
    } else if (r.fire() && random_.chance(30)) {
      amount(out, ResponseRecord::kContents, 100, 5000);
    }
    std::span<const std::string_view> details = r.fire() ? fire_details() : other_details();
    const int lines = random_.between(1, 4);
    for (int k = 0; k < lines; ++k) out.details[static_cast<size_t>(k)] = pick(details);
    // Looked up from the incident's own code instead of drawn, so that the two records name the
    // same cause.
    if (r.fire()) out.probable_cause[0] = classification_text(kIgnitionFactor, in.ignition_factor);
    out.duty_performed[0] = r.fire()                   ? "EXTINGUISHED FIRE, OVERHAUL AND SALVAGE"
                            : r.activity == kAmbulance ? "PATIENT CARE AND TRANSPORT"
                                                       : "INVESTIGATED AND STOOD BY";
    if (random_.chance(60)) out.remarks[0] = pick(remarks());
    copy_incident(r, in, out);
  }

  // The incident's date, time and location data, as the program that
  // creates response records copies them.
  static void copy_incident(const Report& r, const IncidentRecord& in, ResponseRecord& out) {
    // Draws nothing: these fields have to agree with the incident record, so a change to how one
    // of them is made belongs in incident_for().
    out.call_date = yymmdd(r.date);
    out.time_of_call = static_cast<float>(in.alarm_time);
    out.address = in.address;
    out.zip_code = static_cast<float>(in.zip);
    out.occupant = in.occupant_name;
    out.occupant_phone_area = static_cast<float>(in.occupant_phone.area);
    out.occupant_phone_exchange = static_cast<float>(in.occupant_phone.exchange);
    out.occupant_phone_line = static_cast<float>(in.occupant_phone.number);
    out.room = in.room;
    out.owner = in.owner_name;
    out.owner_address = in.owner_address;
    out.owner_phone_area = static_cast<float>(in.owner_phone.area);
    out.owner_phone_exchange = static_cast<float>(in.owner_phone.exchange);
    out.owner_phone_line = static_cast<float>(in.owner_phone.number);
    out.injuries_firefighters = static_cast<float>(in.injuries_fire_service);
    out.injuries_civilians = static_cast<float>(in.injuries_other);
    out.fatalities_firefighters = static_cast<float>(in.fatalities_fire_service);
    out.fatalities_civilians = static_cast<float>(in.fatalities_other);
    out.mobile_year = static_cast<float>(in.mobile_year);
    out.mobile_make = in.mobile_make;
    out.mobile_model = in.mobile_model;
    out.mobile_serial_number = in.mobile_serial;
    out.mobile_licence_number = in.mobile_license;
  }

  void amount(ResponseRecord& out, int kind, int low, int high) {
    // Whole hundreds, so `low` and `high` should be multiples of 100.
    const double value = random_.between(low / 100, high / 100) * 100.0;
    out.estimated_values[static_cast<size_t>(kind)] = value;
    // The loss is a drawn percentage of the value: 30 of 50000 gives 15000. The minimum keeps
    // rounding from taking it above the value.
    out.estimated_losses[static_cast<size_t>(kind)] =
        std::min(value, random_.between(0, 100) * value / 100.0);
  }

  std::string classification_text(ClassificationId id, const std::array<int, 2>& code) {
    // The digits {1, 5} are looked up as "15"; a code without an entry gives an empty text.
    std::string digits = std::to_string(code[0]) + std::to_string(code[1]);
    for (const Code& c : classification(id).codes) {
      if (c.digits == digits) return std::string(c.description);
    }
    return "";
  }

  // Who attended: an officer first, then members of the units sent; some
  // called back or arriving later, a few past midnight; now and then
  // someone without an ID number.
  void add_attendance(const Report& r) {
    std::span<const Member> roster = members();
    // The cap matters: the loop below looks for different members and would never end if asked for
    // more than the roster holds.
    const int people = std::min(static_cast<int>(roster.size()),
                                r.fire() ? random_.between(4, 8) : random_.between(2, 5));
    std::vector<size_t>& chosen = chosen_;
    chosen.clear();
    while (static_cast<int>(chosen.size()) < people) {
      size_t k = static_cast<size_t>(random_.between(0, static_cast<int>(roster.size()) - 1));
      // Until someone is chosen, those who are not officers are passed over and drawn again, which
      // puts an officer first. The number of draws therefore varies from report to report.
      if (chosen.empty() && !roster[k].officer) continue;
      if (std::find(chosen.begin(), chosen.end(), k) == chosen.end()) chosen.push_back(k);
    }
    const int base_day = days_from_civil(r.date.year, r.date.month, r.date.day);
    const float call_day = yymmdd(r.date);
    // `n` is the person's place on the list and shares people out over the units in turn: with 3
    // units, places 0 to 4 go to units 0, 1, 2, 0 and 1.
    auto line = [&](float id, std::string_view name, bool officer, size_t n) {
      AttendanceRecord& a = records_->attendance.add();
      a.report_number = r.number;
      a.id_number = id;
      a.name.assign(name);
      const int roll = random_.between(1, 100);
      a.status = roll <= 60   ? "OD"
                 : roll <= 80 ? "CB"
                 : roll <= 90 ? "PC"
                 : roll <= 95 ? "IQ"
                              : "OS";
      a.unit.assign(r.units[n % r.units.size()].name);
      // Only those with status CB come later than the alarm. An alarm at 1430 minutes and a delay
      // of 30 give 1460: one day on, so the next day's date, and the time 0020.
      int arrived = r.alarm + (a.status == "CB" ? random_.between(10, 45) : 0);
      const int days_on = arrived / kMinutesPerDay;
      a.attendance_date = days_on == 0 ? call_day : yymmdd(civil_from_days(base_day + days_on));
      a.attendance_time = static_cast<float>(hhmm(arrived));
      // Nobody leaves less than 15 minutes after arriving, even when the units were back in
      // service before that.
      a.td_time = static_cast<float>(hhmm(std::max(r.in_service, arrived + 15)));
      a.position.assign(officer ? (n == 0 && r.structure_fire() ? "CHF" : "OFF")
                                : pick(kCrewPositions));
    };
    for (size_t n = 0; n < chosen.size(); ++n) {
      const Member& m = roster[chosen[n]];
      // Only the first person is marked as officer; officers chosen later get a drawn crew
      // position like everyone else.
      line(static_cast<float>(m.id), m.name, m.officer && n == 0, n);
    }
    if (random_.chance(5)) {
      line(AttendanceRecord::kNoIdNumber, "VOLUNTEER " + std::string(pick(last_names())), false,
           chosen.size());
    }
  }

  void add_patients(const Report& r) {
    // At most one branch's chance is drawn, and none for the other kinds of call.
    int patients = r.activity == kAmbulance                      ? random_.between(1, 2)
                   : r.activity == kRescue && random_.chance(50) ? 1
                   : r.fire() && random_.chance(8)               ? 1
                                                                 : 0;
    for (int p = 1; p <= patients; ++p) {
      EmsRecord& e = records_->patients.add();
      e.report_number = r.number;
      e.patient_number = static_cast<float>(p);
      person(e.patient_name);
      address(e.patient_address);
      e.city_state_zip = std::string(pick(cities()));
      Telephone t = phone();
      e.telephone_area = static_cast<float>(t.area);
      e.telephone_exchange = static_cast<float>(t.exchange);
      e.telephone_line = static_cast<float>(t.number);
      e.age = static_cast<float>(random_.between(1, 95));
      const bool refused = random_.chance(12);
      const bool signed_refusal = refused && random_.chance(75);
      e.refused_service = refused ? 'Y' : 'N';
      e.signed_refusal = signed_refusal ? 'Y' : 'N';
      // A signed refusal leaves destination and condition at 0 and draws neither; a refusal
      // without a signature still gets both.
      e.transported_to = signed_refusal ? 0.0f : static_cast<float>(random_.between(1, 6));
      e.patient_condition = signed_refusal ? 0.0f : static_cast<float>(random_.between(1, 4));
    }
  }

  // The incident reporting's further records of a fire: a module record
  // for every fire, a narrative for most structure fires and a third kind
  // for some.
  void add_modules(const Report& r, const IncidentRecord& in) {
    // One key for the module, narrative and block records of a report. Its ending can be fixed
    // because a report makes at most one of each.
    const std::string key = r.number + "001";
    IncidentModuleRecord& m = records_->modules.add();
    m.key = key;
    m.report_number = r.number;
    m.digits_20 = 1;
    m.text_23 = std::string(r.units.front().name);
    m.text_33 = in.dollar_loss.substr(0, 9);
    m.text_42 = r.structure_fire() ? "S" : "O";
    m.text_43 = {in.call_date.month, in.call_date.day, in.call_date.year};
    m.digits_49 = in.alarm_count;
    m.digits_51 = in.alarm_time;
    m.text_55 = in.officer_in_charge;
    m.digits_80 = in.personnel_responding;
    m.digits_83 = in.engines_responding;
    m.digits_86 = in.in_service_time;
    m.text_90 = "N";
    for (int& d : m.digits_91) d = random_.chance(20) ? 1 : 0;

    if (r.structure_fire() && random_.chance(80)) {
      NarrativeRecord& n = records_->narratives.add();
      n.key = key;
      n.report_number = r.number;
      const int lines = random_.between(2, 8);
      n.digits_20 = lines;
      for (int k = 0; k < lines; ++k) {
        // The first line tells of the fire, the rest are general remarks; a line may come up more
        // than once.
        n.lines[static_cast<size_t>(k)] = std::string(pick(k == 0 ? fire_details() : remarks()));
      }
    }
    if (random_.chance(30)) {
      IncidentBlockRecord& b = records_->blocks.add();
      b.key = key;
      b.report_number = r.number;
      b.contents = "UNITS " + std::to_string(r.units.size()) + " PERSONNEL " +
                   std::to_string(in.personnel_responding) + " OIC " + in.officer_in_charge;
    }
  }

  // The generator inside ReportMaker, which make_call() sets anew for each call; a copy here would
  // miss that.
  SeedRandom& random_;
  ReportRecords* records_ = nullptr;
  std::vector<const Member*> officers_;
  std::vector<size_t> chosen_;              // the members on a call, kept for its room
  std::vector<std::string_view> stations_;  // the stations of a call's units, likewise
  // Grows by one for each new pair of classification and leads, then serves all later calls.
  std::vector<Choice> choices_;
};

// Making a call adds to the lists, so they are emptied here before they are used for other calls.
void ReportRecords::clear() {
  incidents.clear();
  modules.clear();
  narratives.clear();
  blocks.clear();
  responses.clear();
  attendance.clear();
  patients.clear();
}

// Even when records are just counted, add() has to give a record that can be written and read
// back: later draws depend on fields such as the equipment code and the attendance status.
void ReportRecords::only_count() {
  incidents.only_count();
  modules.only_count();
  narratives.only_count();
  blocks.only_count();
  responses.only_count();
  attendance.only_count();
  patients.only_count();
}

// The generator has to exist before the Maker that refers to it. Its seed of 0 is never drawn
// from, since make_call() replaces it first.
ReportMaker::ReportMaker(std::int64_t reports, CallPeriod period)
    : reports_(reports), period_(period), random_(0), maker_(std::make_unique<Maker>(random_)) {}

// Defined here because deleting a Maker needs its complete type.
ReportMaker::~ReportMaker() = default;

// The result depends on `start`, the number of reports and the period alone, not on calls made
// before. It makes one report, or two with an exposure, and expects start.made to be below the
// number of reports.
CallStart ReportMaker::make_call(const CallStart& start, ReportRecords& records) {
  random_ = SeedRandom(start.random);
  Maker& maker = *maker_;
  maker.fill(records);
  const std::int64_t reports = reports_;
  const int call_number = start.call_number;
  std::int64_t made = start.made;
  const CallPeriod& p = period_;
  const int first_day = days_from_civil(p.first_year, p.first_month, p.first_day);
  // Both ends count, hence the 1. As `made` stays below `reports`, the day never passes the last
  // one: report 199 of 200 over 366 days falls on day 364 from the first.
  const int days = days_from_civil(p.last_year, p.last_month, p.last_day) - first_day + 1;
  std::span<const seed::Unit> all_units = units();
  Report r;
  // Calls spread evenly over the days, in order; the time of day at
  // random, a few late enough to run past midnight.
  const int day = first_day + static_cast<int>(made * days / std::max<std::int64_t>(reports, 1));
  r.date = civil_from_days(day);
  r.alarm = random_.chance(8) ? random_.between(23 * 60, 23 * 60 + 55)
                              : random_.between(0, kMinutesPerDay - 1);
  const int roll = random_.between(1, 100);
  r.activity = roll <= 20   ? kFire
               : roll <= 30 ? kRescue
               : roll <= 40 ? kHazard
               : roll <= 55 ? kService
               : roll <= 70 ? kFalseAlarm
                            : kAmbulance;
  switch (r.activity) {
    case kFire:
      // Code 11 can also come from the second draw, so its share of the fires is 55 percent or
      // more.
      r.situation = random_.chance(55) ? "11" : maker.code_of(kSituationFound, "1");
      break;
    case kRescue:
      // 32 is kept for ambulance calls, so it is drawn again here; the classification needs
      // another code that starts with 3, or this would not end.
      do r.situation = maker.code_of(kSituationFound, "3");
      while (r.is("32"));
      break;
    case kHazard:
      r.situation = maker.code_of(kSituationFound, "4");
      break;
    case kService:
      r.situation = maker.code_of(kSituationFound, "5");
      break;
    case kFalseAlarm:
      r.situation = maker.code_of(kSituationFound, "67");
      break;
    case kAmbulance:
      r.situation = "32";
      break;
  }
  const int mutual = random_.between(1, 100);
  r.mutual_aid = mutual <= 5 ? 'G' : mutual <= 10 ? 'R' : ' ';
  r.arrival = r.alarm + random_.between(3, 12);
  r.in_service = r.arrival + (r.structure_fire() ? random_.between(45, 240)
                              : r.fire()         ? random_.between(15, 90)
                                                 : random_.between(5, 60));
  const int unit_count = r.structure_fire() ? random_.between(3, 6)
                         : r.fire()         ? random_.between(1, 3)
                                            : random_.between(1, 2);
  const size_t first =
      static_cast<size_t>(random_.between(0, static_cast<int>(all_units.size()) - 1));
  // Every third unit from a random first, wrapping: of 10, first 8 gives 8, 1 and 4. Wrapping can
  // reach a unit again, as 5, 2, 5 does with 6 units, so a call may end up with fewer units than
  // drawn.
  for (int k = 0; k < unit_count; ++k) {
    r.units.push_back(all_units[(first + static_cast<size_t>(k) * 3) % all_units.size()]);
  }
  // unique() drops only neighbours that are equal, so the sort has to come first. It also settles
  // which unit is at the front, which the inspection district and the module record use.
  std::sort(r.units.begin(), r.units.end(),
            [](const seed::Unit& a, const seed::Unit& b) { return a.name < b.name; });
  r.units.erase(
      std::unique(r.units.begin(), r.units.end(),
                  [](const seed::Unit& a, const seed::Unit& b) { return a.name == b.name; }),
      r.units.end());

  r.number = make_report_number(static_cast<float>(call_number), 0);
  maker.make(r);
  ++made;
  // An exposure: a second report of the same call for the building next
  // door.
  if (r.structure_fire() && made < reports && random_.chance(15)) {
    // Date, times, units and mutual aid stay those of the first report; people, property and
    // damage are drawn again. With situation 12 the second report is still a fire but gets no
    // structure details.
    r.number = make_report_number(static_cast<float>(call_number), 1);
    r.situation = random_.chance(70) ? "11" : "12";
    maker.make(r);
    ++made;
  }
  // The call number goes up once a call and `made` once a report, so they drift apart with each
  // exposure. The state is read after the last draw, where the next call goes on.
  return {random_.state(), call_number + 1, made};
}

}  // namespace firelog::seed
