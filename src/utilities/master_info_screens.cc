#include "utilities/master_info_screens.h"

#include <optional>
#include <string>
#include <vector>

#include "program/missing_files.h"
#include "records/indexed_file.h"
#include "screen/entry_fields.h"
#include "utilities/confirmation.h"
#include "utilities/logtools_screens.h"

namespace firelog {
namespace {

// How an accepted value is fitted to its width.
enum class Fit {
  kLeft,     // blank-filled on the right and cut to the width
  kStation,  // put behind blanks, its last characters kept
};

// One value field: where it is taken and the value of the record it edits.
struct ValueField {
  EntryField field;
  Fit fit;
  std::string* value;
};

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

int station_column(int k) { return kFirstStationColumn + kStationStep * k; }  // k from 0

std::string fitted(const std::string& value, Fit fit, int width) {
  if (fit == Fit::kLeft) return blank_fill(value, width);
  std::string behind = std::string(static_cast<size_t>(width), ' ') + value;
  return behind.substr(behind.size() - static_cast<size_t>(width));
}

std::vector<ValueField> first_screen_fields(MasterInfoRecord& info) {
  std::vector<ValueField> fields;
  for (int k = 0; k < kCallTitles.count; ++k) {
    fields.push_back({text_field(kTitleRow, kTitleColumns[k], kCallTitles.width), Fit::kLeft,
                      &info.call_titles[k]});
  }
  for (int k = 0; k < kStationNumbers.count; ++k) {
    fields.push_back({code_field(kStationRow, station_column(k), kStationNumbers.width),
                      Fit::kStation, &info.station_numbers[k]});
  }
  for (int k = 0; k < kPdNames.count; ++k) {
    fields.push_back(
        {text_field(kPdRow, kPdColumns[k], kPdNames.width), Fit::kLeft, &info.pd_names[k]});
  }
  for (int k = 0; k < kHospitalNames.count; ++k) {
    fields.push_back({text_field(kHospitalRow, kHospitalColumns[k], kHospitalNames.width),
                      Fit::kLeft, &info.hospital_names[k]});
  }
  return fields;
}

std::vector<ValueField> equipment_fields(MasterInfoRecord& info) {
  std::vector<ValueField> fields;
  for (int k = 0; k < kEquipmentDescriptions.count; ++k) {
    const int row = kEquipmentFirstRow + k % kEquipmentPerColumn;
    const int column = kEquipmentColumns[k / kEquipmentPerColumn];
    fields.push_back({text_field(row, column, kEquipmentDescriptions.width), Fit::kLeft,
                      &info.equipment_descriptions[k]});
  }
  return fields;
}

// Takes the value fields and then "DATA CORRECT" of one screen.
class ScreenEntryLoop {
 public:
  ScreenEntryLoop(FieldEditors& editors, std::vector<ValueField> fields)
      : editors_(editors), fields_(std::move(fields)) {}

  // True when "Y" ended the screen, false when F1 on a value field did.
  bool run() {
    const int count = static_cast<int>(fields_.size()) + 1;
    return run_field_loop(editors_, count, [&] {
      const int n = editors_.field_index;
      if (n == count) return confirmation();
      return value_field(fields_[static_cast<size_t>(n - 1)]);
    });
  }

 private:
  FieldStep value_field(const ValueField& f) {
    std::string& value = *f.value;
    Leave leave = take_text(editors_, f.field, value);
    if (leave == Leave::kMenu) return FieldStep::kStop;
    if (leave == Leave::kAccepted) {
      show_at(editors_.console(), f.field, value);
      value = fitted(value, f.fit, f.field.width);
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
  std::vector<ValueField> fields_;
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
  if (ScreenEntryLoop(editors_, first_screen_fields(info_)).run()) {
    screens_.paint_screen(kEquipmentScreen);
    std::vector<ValueField> fields = equipment_fields(info_);
    for (const ValueField& f : fields) show_at(console, f.field, *f.value);
    (void)ScreenEntryLoop(editors_, std::move(fields)).run();
  }
  Status status = write_master_info(file_, info_);
  file_.close();
  Status reopened = machine_.data().open(kMasterInfoFile, kMasterInfoLength, file_);
  return status.is_ok() ? reopened : status;
}

}  // namespace firelog
