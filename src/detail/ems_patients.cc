#include "detail/ems_patients.h"

#include "base/common.h"
#include "base/masks.h"
#include "records/record_audit.h"
#include "records/report_number.h"
#include "screen/entry_fields.h"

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
constexpr int kHospitalWidth = 15;
constexpr EntryField kHospitalPlaces[] = {
    text_field(16, 46, kHospitalWidth), text_field(17, 46, kHospitalWidth),
    text_field(18, 46, kHospitalWidth), text_field(16, 65, kHospitalWidth),
    text_field(17, 65, kHospitalWidth),
};

// By field number; entry 0 is no field.
constexpr EntryField kFields[] = {
    {},
    text_field(5, 25, 1, kActionLetters),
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
    text_field(13, 40, 1, kYesNo),
    text_field(14, 40, 1, kYesNo),
    number_field(16, 40, 1, 1, 6),
    number_field(20, 40, 1, 1, 4),
    text_field(24, 50, 1, kYesNo),
};
static_assert(std::size(kFields) == EmsPatients::kFieldCount + 1);

char code_of(const std::string& text) { return text.empty() ? ' ' : text.front(); }

std::string text_of(char code) { return code == ' ' ? std::string() : std::string(1, code); }

// The hospital names of "TRANSPORTED TO".
constexpr RecordNeed kLabels[] = {kMasterInfoNeed};

constexpr DetailProgram::Definition kEmsPatients = {
    kEmsPatientProgram,
    kScreens,
    kFields,
    &kEmsPatientFile,
    ems_key,
    {{}, kLabels},
    // "DATA CORRECT (Y/N)" stands at column 31 of the message row.
    30,
};

}  // namespace

EmsPatients::EmsPatients(Machine& machine) : DetailProgram(machine, kEmsPatients) {}

Status EmsPatients::open_own_files() {
  RecordFile masters;
  Status status = machine().data().open(kMasterInfoFile, kMasterInfoLength, masters);
  if (!status.is_ok()) return status;
  read_master_info(masters, masters_);  // a new, empty file gives blank names
  masters.close();
  return status;
}

void EmsPatients::paint() {
  screens().paint_screen(1);
  for (int k = 0; k < 5; ++k) {
    show_at(console(), kHospitalPlaces[k], blank_fill(masters_.hospital_names[k], kHospitalWidth));
  }
}

void EmsPatients::clear_detail() { patient_ = EmsRecord(); }

FieldStep EmsPatients::take_field(int n) {
  switch (n) {
    case kAction:
    case kCall:
    case kSuffix:
      return key_field(n);
    case kTransported:
      return transported_field();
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
    Leave leave = take(editors(), field, number(n), text(n));
    if (leave == Leave::kMenu) return FieldStep::kStop;
    if (leave == Leave::kBackOut) {
      editors().field_index = n;  // never further back than one field
      editors().back_out();
    }
    if (leave == Leave::kAccepted && accepts(field, number(n), text(n))) break;
  }
  if (n == kCall) show_call();
  if (n == kSuffix) return look_up_report() ? FieldStep::kNext : go_to(kCall);
  return FieldStep::kNext;
}

FieldStep EmsPatients::new_detail() {
  patient_ = EmsRecord();
  patient_.report_number = report_number();
  patient_.patient_number = number(kPatient);
  for (int n = kName; n < kAnswer; ++n) {
    number(n) = 0;
    text(n).clear();
  }
  show_patient();
  return FieldStep::kNext;
}

void EmsPatients::show_stored(const std::string& record) {
  const EmsRecord& p = patient_ = EmsCodec::decode(record);
  text(kName) = trimmed(p.patient_name);
  text(kAddress) = trimmed(p.patient_address);
  text(kCity) = trimmed(p.city_state_zip);
  number(kArea) = p.telephone_area;
  number(kExchange) = p.telephone_exchange;
  number(kLine) = p.telephone_line;
  number(kAge) = p.age;
  text(kRefused) = text_of(p.refused_service);
  text(kSigned) = text_of(p.signed_refusal);
  number(kTransported) = p.transported_to;
  number(kCondition) = p.patient_condition;
  show_patient();
  // Showing a patient is a look at the patient's record.
  if (RecordAudit* log = audit_of(machine().data())) {
    log->viewed(kEmsPatientFile.data_name, compact_report_number(p.report_number));
  }
}

FieldStep EmsPatients::patient_detail(int n) {
  const EntryField& field = kFields[n];
  const Leave leave = take(editors(), field, number(n), text(n));
  // The refusal fields are asked again until they hold "Y" or "N", whatever
  // key ended them, F1 included.
  if (!field.codes.empty() && !accepts(field, text(n))) return go_to(n);
  if (leave == Leave::kMenu) return FieldStep::kStop;
  // Enter, backing out and F2 leave only a field that holds a value it
  // accepts; F3-F10 and Ctrl+W never do.
  if (leave == Leave::kOther || !accepts(field, number(n), text(n))) return go_to(n);
  // F2 moves on to the next field on an addition, else to the answer.
  if (leave == Leave::kSkip && !adding()) return go_to(kAnswer);
  return FieldStep::kNext;
}

// A signed refusal: the patient was not transported and has no condition.
FieldStep EmsPatients::transported_field() {
  if (text(kSigned) != "Y") return patient_detail(kTransported);
  number(kTransported) = 0;
  number(kCondition) = 0;
  show_at(console(), kFields[kTransported], "0");
  show_at(console(), kFields[kCondition], "0");
  return go_to(kAnswer);
}

std::string EmsPatients::encode_work() {
  EmsRecord p = patient_;
  p.patient_name = text(kName);
  p.patient_address = text(kAddress);
  p.city_state_zip = text(kCity);
  p.telephone_area = number(kArea);
  p.telephone_exchange = number(kExchange);
  p.telephone_line = number(kLine);
  p.age = number(kAge);
  p.refused_service = code_of(text(kRefused));
  p.signed_refusal = code_of(text(kSigned));
  p.transported_to = number(kTransported);
  p.patient_condition = number(kCondition);
  return EmsCodec::encode(p);
}

// The patient's fields: the stored values of a record changed or deleted,
// the empty prompts of a new one.
void EmsPatients::show_patient() {
  for (int n : {kName, kAddress, kCity, kRefused, kSigned}) {
    show_text(console(), kFields[n], text(n));
  }
  if (adding()) {
    for (int n : {kArea, kExchange, kLine, kAge, kTransported, kCondition}) {
      show_prompt(console(), kFields[n]);
    }
    return;
  }
  show_at(console(), kFields[kArea],
          zero_fill(number(kArea), 3) + "-" + zero_fill(number(kExchange), 3) + "-" +
              zero_fill(number(kLine), 4));
  show_at(console(), kFields[kAge], format_digits(number(kAge), kFields[kAge].width));
  show_at(console(), kFields[kTransported], zero_fill(number(kTransported), 1));
  show_at(console(), kFields[kCondition], zero_fill(number(kCondition), 1));
}

}  // namespace firelog
