#include "detail/ems_patients.h"

#include "detail/detail_fields.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/masks.h"
#include "shared/records/control_record.h"
#include "shared/records/report_number.h"

namespace firelog {
namespace {

constexpr ScreenEntry kPatientEntries[] = {
    {1, 1, "KZS25007"},
    {1, 31, "CORRECT DETAIL ITEMS"},
    {1, 71, "F1=MENU"},
    {3, 32, "EMS PATIENT DETAIL"},
    {5, 25, "_ (A=ADD, C=CHANGE, D=DELETE)"},
    {7, 25, "ENTER REPORT NO ______-__ ID NO ___"},
    {9, 21, "PATIENT NAME       ______________________________"},
    {10, 23, "ADDRESS          ______________________________"},
    {11, 23, "CITY-ST-ZIP      ______________________________"},
    {12, 23, "TELEPHONE        ___-___-____      AGE  __"},
    {13, 21, "REFUSED SERVICE    _   (Y/N)"},
    {14, 21, "SIGNED REFUSAL     _   (Y/N)"},
    {15, 23, "FORM ATTACHED"},
    {16, 21, "TRANSPORTED TO     _   1=                 4="},
    {17, 44, "2=                 5="},
    {18, 44, "3=                 6=OTHER"},
    {20, 21, "PATIENT CONDITION  _   1=GOOD             3=CRITICAL"},
    {21, 23, "UPON ARRIVAL AT      2=FAIR             4=OTHER"},
    {22, 23, "HOSPITAL"},
    {24, 31, "DATA CORRECT (Y/N) _"},
};

constexpr ScreenTable kScreens[] = {
    {EmsPatients::kFieldCount, kPatientEntries},
};

// Hospital k of the master information stands just after its choice "k="
// of "TRANSPORTED TO": 1 to 3 down the first column, 4 and 5 down the
// second.
struct Place {
  int row;
  int column;
};
constexpr Place kHospitalPlaces[] = {{16, 46}, {17, 46}, {18, 46}, {16, 65}, {17, 65}};
constexpr int kHospitalWidth = 15;

constexpr std::string_view kActions[] = {"A", "C", "D"};
constexpr std::string_view kAnswers[] = {"Y", "N"};

// By field number; entry 0 is no field.
constexpr EntryField kFields[] = {
    {},
    text_field(5, 25, 1, kActions),
    number_field(7, 41, 6, 1, 999999),
    number_field(7, 48, 2, 0, 99),
    number_field(7, 57, 3, 1, 999),
    text_field(9, 40, 30),
    text_field(10, 40, 30),
    text_field(11, 40, 30),
    number_field(12, 40, 3, 0, 999),
    number_field(12, 44, 3, 0, 999),
    number_field(12, 48, 4, 0, 9999),
    number_field(12, 63, 2, 0, 99),
    text_field(13, 40, 1, kAnswers),
    text_field(14, 40, 1, kAnswers),
    number_field(16, 40, 1, 1, 6),
    number_field(20, 40, 1, 1, 4),
    text_field(24, 50, 1, kAnswers),
};
static_assert(std::size(kFields) == EmsPatients::kFieldCount + 1);

constexpr std::string_view kReportNotOnFile = "REPORT NOT ON FILE";
constexpr std::string_view kAlreadyOnFile = "DETAIL ALREADY ON FILE";
constexpr std::string_view kNotOnFile = "DETAIL NOT ON FILE";
// As long as the longest message of the screen ("CANNOT WRITE KZR25004.DAT");
// it stops short of "DATA CORRECT" on the same row.
constexpr int kMessageWidth = 25;

std::string normalise_patient(std::string_view record) { return encode_ems(decode_ems(record)); }

char code_of(const std::string& text) { return text.empty() ? ' ' : text.front(); }

std::string text_of(char code) { return code == ' ' ? std::string() : std::string(1, code); }

}  // namespace

EmsPatients::EmsPatients(Machine& machine)
    : machine_(machine),
      screens_(machine.console(), kScreens),
      editors_(machine.console()),
      patients_(machine, kEmsPatientFile, normalise_patient) {}

Chain EmsPatients::run() {
  program_function_keys(machine_.console());
  discard_request(machine_.data());
  if (Status status = open_files(); !status.is_ok()) {
    machine_.set_notice(detail_notice("KZA25003", status, machine_.data()));
    return chain_to(machine_, "LOGHOME");
  }
  for (;;) {
    work_ = Work();
    paint();
    if (!run_field_loop(editors_, screens_.field_count(), [this] { return take_field(); })) {
      return patients_.leave();
    }
  }
}

Status EmsPatients::open_files() {
  const Directory& data = machine_.data();
  RecordFile masters;
  Status status = data.open(kMasterInfoFile, kMasterInfoLength, masters);
  if (!status.is_ok()) return status;
  read_master_info(masters, masters_);  // a new, empty file gives blank names
  masters.close();
  ControlRecord activity;
  status = load_control_record(data, kActivityControlFile, activity);
  if (status.is_ok()) status = patients_.open(activity);
  return status;
}

void EmsPatients::paint() {
  screens_.paint_screen(1);
  for (int k = 0; k < 5; ++k) {
    show_at(machine_.console(), kHospitalPlaces[k].row, kHospitalPlaces[k].column,
            blank_fill(masters_.hospital_names[k], kHospitalWidth));
  }
}

FieldStep EmsPatients::take_field() {
  const int n = editors_.field_index;
  switch (n) {
    case kAction:
    case kCall:
    case kSuffix:
      return key_field(n);
    case kPatient:
      return patient_field();
    case kTransported:
      return transported_field();
    case kAnswer:
      return answer_field();
    default:
      return patient_detail(n);
  }
}

// The action and the report number are taken again on every key but F1
// until they are accepted. Backing out of one of them first moves the
// loop back, so that once it is accepted entry goes on at the field before.
FieldStep EmsPatients::key_field(int n) {
  const EntryField& field = kFields[n];
  for (;;) {
    Leave leave = take(editors_, field, work_.numbers[n], work_.texts[n]);
    if (leave == Leave::kMenu) return FieldStep::kStop;
    if (leave == Leave::kBackOut) {
      editors_.field_index = n;  // never further back than one field
      editors_.back_out();
    }
    if (leave == Leave::kAccepted && accepts(field, work_.numbers[n], work_.texts[n])) break;
  }
  Console& console = machine_.console();
  if (n == kCall) show_at(console, 7, 41, blank_fill(number_text(work_.numbers[n]), 6));
  if (n == kSuffix) return look_up_report();
  return FieldStep::kNext;
}

FieldStep EmsPatients::look_up_report() {
  Console& console = machine_.console();
  show_at(console, 7, 48, two_digits(work_.numbers[kSuffix]));
  work_.report_number = make_report_number(work_.numbers[kCall], work_.numbers[kSuffix]);
  clear_message();
  if (!patients_.report_on_file(work_.report_number)) {
    show_message(console, kReportNotOnFile);
    show_key_prompts();
    return go_to(editors_, kCall);
  }
  return FieldStep::kNext;
}

FieldStep EmsPatients::patient_field() {
  switch (take_number(editors_, kFields[kPatient], work_.numbers[kPatient])) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:
      return FieldStep::kNext;
    case Leave::kAccepted:
      break;
    default:  // F2 too: nothing has been looked up, so nothing can be stored yet
      return go_to(editors_, kPatient);
  }
  std::string record;
  clear_message();
  KeyLookup lookup = patients_.find(ems_key(work_.report_number, work_.numbers[kPatient]), record);
  const bool adding = work_.texts[kAction] == "A";
  if (lookup.found() == adding) {
    show_message(machine_.console(), adding ? kAlreadyOnFile : kNotOnFile);
    show_key_prompts();
    return go_to(editors_, kCall);
  }
  if (adding) {
    new_patient();
    return FieldStep::kNext;
  }
  work_.record_number = lookup.number;
  return existing_patient(record);
}

void EmsPatients::new_patient() {
  work_.patient = EmsRecord();
  work_.patient.report_number = work_.report_number;
  work_.patient.patient_number = work_.numbers[kPatient];
  for (int n = kName; n < kAnswer; ++n) {
    work_.numbers[n] = 0;
    work_.texts[n].clear();
  }
  show_patient();
}

FieldStep EmsPatients::existing_patient(const std::string& record) {
  const EmsRecord& p = work_.patient = decode_ems(record);
  auto& v = work_.numbers;
  auto& t = work_.texts;
  t[kName] = trimmed(p.patient_name);
  t[kAddress] = trimmed(p.patient_address);
  t[kCity] = trimmed(p.city_state_zip);
  v[kArea] = p.telephone_area;
  v[kExchange] = p.telephone_exchange;
  v[kLine] = p.telephone_line;
  v[kAge] = p.age;
  t[kRefused] = text_of(p.refused_service);
  t[kSigned] = text_of(p.signed_refusal);
  v[kTransported] = p.transported_to;
  v[kCondition] = p.patient_condition;
  show_patient();
  if (t[kAction] == "D") return go_to(editors_, kAnswer);
  return FieldStep::kNext;
}

FieldStep EmsPatients::patient_detail(int n) {
  const EntryField& field = kFields[n];
  float& number = work_.numbers[n];
  std::string& text = work_.texts[n];
  switch (take(editors_, field, number, text)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kOther:
      return go_to(editors_, n);
    case Leave::kBackOut:
      // A Y/N field is left only with one of its answers.
      if (!accepts(field, number, text)) return go_to(editors_, n);
      return FieldStep::kNext;
    case Leave::kAccepted:
      if (!accepts(field, number, text)) return go_to(editors_, n);
      return FieldStep::kNext;
    case Leave::kSkip:
      // F2 moves on only from a field that holds a value it accepts: to
      // the next field on an addition, else to the answer.
      if (!accepts(field, number, text)) return go_to(editors_, n);
      if (work_.texts[kAction] == "A") return FieldStep::kNext;
      return go_to(editors_, kAnswer);
  }
  return FieldStep::kNext;
}

// A signed refusal: the patient was not transported and has no condition.
FieldStep EmsPatients::transported_field() {
  if (work_.texts[kSigned] != "Y") return patient_detail(kTransported);
  work_.numbers[kTransported] = 0;
  work_.numbers[kCondition] = 0;
  show_at(machine_.console(), 16, 40, "0");
  show_at(machine_.console(), 20, 40, "0");
  return go_to(editors_, kAnswer);
}

FieldStep EmsPatients::answer_field() {
  std::string& answer = work_.texts[kAnswer];
  Console& console = machine_.console();
  if (take_text(editors_, kFields[kAnswer], answer) == Leave::kMenu) return FieldStep::kStop;
  if (!accepts(kFields[kAnswer], answer)) return go_to(editors_, kAnswer);
  if (answer == "N") {
    answer.clear();
    show_prompt(console, kFields[kAnswer]);
    return go_to(editors_, kName);
  }
  if (Status status = store(); !status.is_ok()) {
    clear_message();
    show_message(console, "CANNOT WRITE " + patients_.data_name());
    answer.clear();
    show_prompt(console, kFields[kAnswer]);
    return go_to(editors_, kAnswer);
  }
  return FieldStep::kNext;
}

Status EmsPatients::store() {
  EmsRecord p = work_.patient;
  const auto& v = work_.numbers;
  const auto& t = work_.texts;
  p.patient_name = t[kName];
  p.patient_address = t[kAddress];
  p.city_state_zip = t[kCity];
  p.telephone_area = v[kArea];
  p.telephone_exchange = v[kExchange];
  p.telephone_line = v[kLine];
  p.age = v[kAge];
  p.refused_service = code_of(t[kRefused]);
  p.signed_refusal = code_of(t[kSigned]);
  p.transported_to = v[kTransported];
  p.patient_condition = v[kCondition];
  const std::string record = encode_ems(p);
  const std::string& action = t[kAction];
  if (action == "A") return patients_.add(record);
  if (action == "D") return patients_.remove(work_.record_number, record);
  return patients_.change(work_.record_number, record);
}

void EmsPatients::clear_message() {
  show_message(machine_.console(), kBlanks80.substr(0, kMessageWidth));
}

void EmsPatients::show_key_prompts() {
  for (int n : {kCall, kSuffix, kPatient}) show_prompt(machine_.console(), kFields[n]);
}

// The patient's fields: the stored values of a record changed or deleted,
// the empty prompts of a new one.
void EmsPatients::show_patient() {
  Console& console = machine_.console();
  const auto& v = work_.numbers;
  const auto& t = work_.texts;
  for (int n : {kName, kAddress, kCity, kRefused, kSigned}) show_text(console, kFields[n], t[n]);
  if (t[kAction] == "A") {
    for (int n : {kArea, kExchange, kLine, kAge, kTransported, kCondition}) {
      show_prompt(console, kFields[n]);
    }
    return;
  }
  show_at(console, 12, 40,
          zero_fill(v[kArea], 3) + "-" + zero_fill(v[kExchange], 3) + "-" + zero_fill(v[kLine], 4));
  show_at(console, 12, 63, format_digits(v[kAge], 2));
  show_at(console, 16, 40, zero_fill(v[kTransported], 1));
  show_at(console, 20, 40, zero_fill(v[kCondition], 1));
}

}  // namespace firelog
