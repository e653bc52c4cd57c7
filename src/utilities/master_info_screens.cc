#include "utilities/master_info_screens.h"

#include <array>
#include <cassert>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/missing_files.h"
#include "records/indexed_file.h"
#include "screen/entry_fields.h"
#include "utilities/confirmation.h"
#include "utilities/logtools_screens.h"

namespace firelog {
namespace {

constexpr int kTitleColumns[] = {16, 29, 42, 55, 68};
constexpr int kTitleShownRow = 4;
constexpr int kTitleRow = 6;
constexpr int kStationShownRow = 8;
constexpr int kStationRow = 10;
constexpr int kFirstStationColumn = 26;
constexpr int kStationStep = 4;
constexpr int kPdRow = 14;
constexpr int kPdColumns[] = {6, 21, 36, 51, 66};
constexpr int kHospitalRow = 18;
constexpr int kHospitalColumns[] = {2, 18, 34, 50, 66};
constexpr int kEquipmentFirstRow = 5;
constexpr int kEquipmentPerColumn = 15;
constexpr int kEquipmentColumns[] = {11, 46};
constexpr EntryField kConfirmation = text_field(22, 50, 1, kYesNo);

constexpr int station_column(int k) { return kFirstStationColumn + kStationStep * k; }  // k from 0

// The first screen's value fields in the order they are taken: call titles,
// station numbers (kept behind blanks), police departments, hospitals.
constexpr size_t kFirstScreenCount =
    kCallTitles.count + kStationNumbers.count + kPdNames.count + kHospitalNames.count;
constexpr std::array<EntryField, kFirstScreenCount> kFirstScreenFields = [] {
  std::array<EntryField, kFirstScreenCount> fields{};
  size_t n = 0;
  for (int k = 0; k < kCallTitles.count; ++k) {
    fields[n++] = text_field(kTitleRow, kTitleColumns[k], kCallTitles.width);
  }
  for (int k = 0; k < kStationNumbers.count; ++k) {
    fields[n++] = behind_blanks(code_field(kStationRow, station_column(k), kStationNumbers.width));
  }
  for (int k = 0; k < kPdNames.count; ++k) {
    fields[n++] = text_field(kPdRow, kPdColumns[k], kPdNames.width);
  }
  for (int k = 0; k < kHospitalNames.count; ++k) {
    fields[n++] = text_field(kHospitalRow, kHospitalColumns[k], kHospitalNames.width);
  }
  return fields;
}();

// The equipment screen's descriptions, down two columns.
constexpr std::array<EntryField, kEquipmentDescriptions.count> kEquipmentFields = [] {
  std::array<EntryField, kEquipmentDescriptions.count> fields{};
  for (int k = 0; k < kEquipmentDescriptions.count; ++k) {
    const int row = kEquipmentFirstRow + k % kEquipmentPerColumn;
    const int column = kEquipmentColumns[k / kEquipmentPerColumn];
    fields[static_cast<size_t>(k)] = text_field(row, column, kEquipmentDescriptions.width);
  }
  return fields;
}();

// The values of the record the fields edit, in the order of the fields.
std::vector<std::string*> first_screen_values(MasterInfoRecord& info) {
  std::vector<std::string*> values;
  for (std::string& title : info.call_titles) values.push_back(&title);
  for (std::string& station : info.station_numbers) values.push_back(&station);
  for (std::string& pd : info.pd_names) values.push_back(&pd);
  for (std::string& hospital : info.hospital_names) values.push_back(&hospital);
  return values;
}

std::vector<std::string*> equipment_values(MasterInfoRecord& info) {
  std::vector<std::string*> values;
  for (std::string& description : info.equipment_descriptions) values.push_back(&description);
  return values;
}

// Takes the value fields and then "DATA CORRECT" of one screen.
class ScreenEntryLoop {
 public:
  // `values[n]` is the value `fields[n]` edits.
  ScreenEntryLoop(FieldEditors& editors, std::span<const EntryField> fields,
                  std::vector<std::string*> values)
      : editors_(editors), fields_(fields), values_(std::move(values)) {
    assert(fields_.size() == values_.size());
  }

  // True when "Y" ended the screen, false when F1 on a value field did.
  bool run() {
    const int count = static_cast<int>(fields_.size()) + 1;
    return run_field_loop(editors_, count, [&] {
      const int n = editors_.field_index;
      if (n == count) return confirmation();
      const size_t k = static_cast<size_t>(n - 1);
      return value_field(fields_[k], *values_[k]);
    });
  }

 private:
  FieldStep value_field(const EntryField& field, std::string& value) {
    Leave leave = take_text(editors_, field, value);
    if (leave == Leave::kMenu) return FieldStep::kStop;
    if (leave == Leave::kAccepted) {
      show_at(editors_.console(), field, value);
      value = fitted(field, value);
    }
    return FieldStep::kNext;  // backing out has lowered field_index already
  }

  // "Y" runs the loop past its last field; "N" starts the screen's fields
  // again.
  FieldStep confirmation() {
    if (take_confirmation(editors_, kConfirmation) == Answer::kNo) return go_to(editors_, 1);
    return FieldStep::kNext;
  }

  FieldEditors& editors_;
  std::span<const EntryField> fields_;
  std::vector<std::string*> values_;
};

}  // namespace

Status MasterInfoScreens::run() {
  Console& console = machine_.console();
  // Read once, before anything is shown: what is shown is written back.
  std::string stored;
  const Status read = read_record(file_, 1, stored);
  std::string short_record;
  Status whole = read;
  if (at_end(read)) whole = machine_.data().read_whole(kMasterInfoFile, short_record);
  if (!whole.is_ok() && !whole.is_not_found()) {
    unread_ = true;
    return whole;
  }
  screens_.paint_screen(kMasterInfoScreen);
  static constexpr RecordNeed kRecord[] = {
      {kMasterInfoFile, kMasterInfoLength, "THESE SCREENS FILL IT IN"},
  };
  show_message(console, first_screen_notice(machine_, {{}, kRecord}));
  info_ = MasterInfoRecord();
  // A file without its record gives all blanks, to be filled in and written.
  // A record cut short (a damaged file) gives what it holds, blanks after
  // it, so that leaving the screens writes back every value it kept rather
  // than blanks over them.
  if (read.is_ok()) {
    info_ = decode_master_info(stored);
  } else if (!short_record.empty() &&
             short_record.size() < static_cast<size_t>(kMasterInfoLength)) {
    short_record.resize(static_cast<size_t>(kMasterInfoLength), ' ');
    info_ = decode_master_info(short_record);
  }
  for (int k = 0; k < kCallTitles.count; ++k) {
    write_at(console, kTitleShownRow, kTitleColumns[k], info_.call_titles[k]);
  }
  for (int k = 0; k < kStationNumbers.count; ++k) {
    write_at(console, kStationShownRow, station_column(k), info_.station_numbers[k]);
  }
  for (int k = 0; k < kPdNames.count; ++k)
    write_at(console, kPdRow, kPdColumns[k], info_.pd_names[k]);
  for (int k = 0; k < kHospitalNames.count; ++k) {
    write_at(console, kHospitalRow, kHospitalColumns[k], info_.hospital_names[k]);
  }
  if (ScreenEntryLoop(editors_, kFirstScreenFields, first_screen_values(info_)).run()) {
    screens_.paint_screen(kEquipmentScreen);
    for (size_t k = 0; k < kEquipmentFields.size(); ++k) {
      show_at(console, kEquipmentFields[k], info_.equipment_descriptions[k]);
    }
    (void)ScreenEntryLoop(editors_, kEquipmentFields, equipment_values(info_)).run();
  }
  Status status = write_master_info(file_, info_);
  file_.close();
  Status reopened = machine_.data().open(kMasterInfoFile, kMasterInfoLength, file_);
  return status.is_ok() ? reopened : status;
}

}  // namespace firelog
