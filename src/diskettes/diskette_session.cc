#include "diskettes/diskette_session.h"

#include <algorithm>
#include <cmath>

#include "base/common.h"
#include "base/masks.h"
#include "program/handover.h"
#include "program/program_names.h"
#include "screen/entry_fields.h"
#include "screen/notices.h"

namespace firelog::diskettes {
namespace {

constexpr ScreenEntry kMenuEntries[] = {
    {1, 1, "KZS27006"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {8, 30, "1 - BACK-UP DATA FILES"},
    {10, 30, "2 - RESTORE DATA FILES"},
    {13, 30, "_ - SELECT FUNCTION"},
};
constexpr ScreenEntry kDriveEntries[] = {
    {1, 1, "KZS27007"},
    {1, 71, "F1 = MENU"},
    {2, 71, "F2 = HELP"},
    {4, 21, "ENTER DISKETTE DRIVE DESIGNATION (A-P) _"},
};
constexpr ScreenEntry kDateEntries[] = {
    {1, 1, "KZS27008"},
    {1, 71, "F1 = MENU"},
    {4, 32, "ENTER TODAY'S DATE"},
    {6, 37, "__/__/__"},
    {12, 30, "INSERT BACK-UP DISKETTE"},
    {14, 34, "AND PRESS ENTER"},
};
constexpr ScreenEntry kHelpEntries[] = {
    {1, 1, "KZS27009"},
    {1, 30, "FORMATTING DISKETTES"},
    {1, 70, "F1 = RETURN"},
    {4, 1, "The FORMAT command is fully explained in your DOS manual."},
    {5, 1, "To format a diskette enter: FORMAT d: <cr>  where d: is the drive which the"},
    {6, 1, "diskette to be formatted is in."},
    {7, 1, "Please do not use the /S or /B parameters as these will only reduce the avail-"},
    {8, 1, "able space on the diskette."},
    {13, 26, "DETERMINING DISKETTE CAPACITY"},
    {16, 1, "When the diskette is done formatting, a summary of disk space appears on the"},
    {17, 1, "screen.  The last line of this summary will say 'nnnnnn bytes available on"},
    {18, 1, "disk.'  Take this number of bytes and round it down to the nearest thousand."},
    {19, 1, "For example, if the message says 362496 then round this down to 362."},
};
constexpr ScreenEntry kMonthEndEntries[] = {
    {1, 1, "KZS27013"},
    {1, 71, "F1 = MENU"},
    {4, 31, "ENTER MONTH-END DATE"},
    {6, 37, "__/__/__"},
    {12, 30, "INSERT HISTORY DISKETTE"},
    {14, 34, "AND PRESS ENTER"},
};

// A screen's place here is its number: kMenuScreen is 1 and comes first, kMonthEndScreen is 5 and
// comes last. Reordering or inserting a row means changing the constants in the header too.
constexpr ScreenTable kScreens[] = {
    {1, kMenuEntries}, {3, kDriveEntries},    {3, kDateEntries},
    {0, kHelpEntries}, {3, kMonthEndEntries},
};

// KZS27007, the drive screen: the title of the run, the F2 hint (blanked
// where there is no help), then three fields taken in turn; the capacity
// and the pause show their prompts when they are reached.
constexpr EntryField kRunTitle = text_field(1, 34, 30);
constexpr ScreenEntry kNoHelp = {2, 71, "         "};
constexpr EntryField kDriveField = code_field(4, 60, 1);
constexpr ScreenEntry kCapacityPrompt[] = {
    {7, 21, "ENTER DISKETTE CAPACITY TO THE"},
    {8, 21, "NEAREST THOUSAND BYTES              ____"},
};
// The capacity in thousands of bytes, offered as 1.
constexpr EntryField kCapacityField = number_field(8, 57, 4, 1, 1200);
constexpr float kCapacityOffered = 1;
constexpr ScreenEntry kContinuePrompt[] = {{17, 20, "PRESS 'ENTER' TO CONTINUE OR 'F3' TO ABORT"}};
constexpr EntryField kContinueField = pause_field(24, 1);
constexpr int kDriveFieldCount = 3;
// Below the capacity: how many diskettes it takes, and what for.
constexpr ScreenEntry kNeededWait = {11, 21, "PLEASE WAIT"};
constexpr EntryField kNeeded = text_field(11, 21, kScreenColumns - 20);
constexpr EntryField kNeededFor = text_field(12, 21, kScreenColumns - 20);

// KZS27009, the help screen, is left with F1 on a pause at its foot.
constexpr EntryField kHelpPause = pause_field(24, 1);

// The date screens KZS27008 and KZS27013: month, day and year, then the
// question that stands over row 9 until the date is taken.
constexpr EntryField kDateFields[] = {
    number_field(6, 37, 2, 0, 12),
    number_field(6, 40, 2, 0, 31),
    number_field(6, 43, 2, 0, 99),
};
constexpr ScreenEntry kDateQuestion = {9, 31, "DATE CORRECT (Y/N) _"};
constexpr ScreenEntry kNoDateQuestion = {9, 31, "                    "};
constexpr EntryField kDateAnswer = code_field(9, 50, 1);

// The copying screen: the heading, the title of the file centred in the 40
// columns below it, "PLEASE WAIT", and the count of records copied.
constexpr EntryField kHeading = text_field(6, 33, 40);
constexpr EntryField kFileTitle = text_field(8, 21, 40);
constexpr ScreenEntry kCopyingWait = {12, 36, "PLEASE WAIT"};
constexpr ScreenEntry kRecordCount = {14, 31, "RECORD COUNT = "};

// The last screen of a run, and of a run that stopped: what happened, the
// outcome of a restore below it, and a pause until Enter.
constexpr EntryField kDoneText = text_field(12, 18, kScreenColumns - 17);
constexpr ScreenEntry kDonePrompt = {14, 29, "PRESS ENTER TO CONTINUE"};
constexpr EntryField kStoppedAt = text_field(10, 1, kScreenColumns);
constexpr EntryField kStoppedWhy = text_field(12, 1, kScreenColumns);
constexpr int kOutcomeRow = 14;
constexpr std::string_view kPressEnter = "PRESS ENTER TO CONTINUE";
constexpr int kPressEnterColumn = 29;

constexpr int kDiskRow = 25;

// The keyboard while a diskette is asked for: PgUp and PgDn put the
// previous or next volume in the drive and show it on row 25; every key
// then goes on to the field editor as it is.
class VolumeKeys : public Console {
 public:
  VolumeKeys(Console& inner, Drive& drive, const Directory& data)
      : inner_(inner), drive_(drive), data_(data) {
    program_function_keys(inner.function_keys());
    show_drive();
  }
  ~VolumeKeys() override {
    inner_.move(kDiskRow, 1);
    inner_.write(kBlanks80.substr(0, kScreenColumns - 1));
  }

  void clear() override { inner_.clear(); }
  void move(int row, int column) override { inner_.move(row, column); }
  void show_cursor(bool visible) override { inner_.show_cursor(visible); }
  void write(std::string_view text, Attr attr) override { inner_.write(text, attr); }
  std::string text_at(int row, int column, int length) const override {
    return inner_.text_at(row, column, length);
  }
  void flush() override { inner_.flush(); }
  bool headless() const override { return inner_.headless(); }

  // Volumes count from 1, so PgUp at volume 1 gives 0 and changes nothing. When insert() fails,
  // row 25 keeps its text. The key is returned in either case, and the editor sees it too.
  Key read_key() override {
    Key key = inner_.read_key();
    if (key.extended() && (key.second == kKeyPgUp || key.second == kKeyPgDn)) {
      int volume = drive_.volume() + (key.second == kKeyPgUp ? -1 : 1);
      if (volume >= 1 && drive_.insert(volume).is_ok()) show_drive();
    }
    return key;
  }

 private:
  void show_drive() {
    // A diskette on the disk of the data is no safe copy of it: the clerk
    // is told each time one is asked for.
    constexpr std::string_view kSameDisk = " - SAME DISK AS THE DATA";
    const std::string_view note =
        drive_.on_same_disk_as(data_.files(), data_.root()) ? kSameDisk : "";
    // A directory too long for the row keeps its end, which tells one
    // directory from another: "DRIVE A: ..." and the last names.
    std::string text = drive_.describe();
    const size_t room = kScreenColumns - 1 - note.size();
    if (text.size() > room) {
      const size_t head = std::string_view(text).find(": ") + 2;
      text = text.substr(0, head) + "..." + text.substr(text.size() - (room - head - 3));
    }
    inner_.move(kDiskRow, 1);
    inner_.write(blank_fill(text + std::string(note), kScreenColumns - 1));
  }

  Console& inner_;
  Drive& drive_;
  const Directory& data_;
};

}  // namespace

std::span<const ScreenTable> screen_tables() { return kScreens; }

std::string printed_number(long n) {
  return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " ";
}

// Packs the date as decimal digits: 7/4/85 becomes 70000 + 400 + 85 = 70485, with no leading zero
// for the month. The year stands last, so these numbers serve to test for equality, not to tell
// which date is earlier.
long date_number(const Date& date) { return date.month * 10000L + date.day * 100L + date.year; }

// Undoes date_number(): 70485 gives month 7, then 704 % 100 = 4 for the day and 85 for the year.
// Nothing is checked here; a caller with a number from outside has to test the result with
// is_valid().
Date date_of_number(long number) {
  Date date;
  date.month = static_cast<int>(number / 10000);
  date.day = static_cast<int>(number / 100 % 100);
  date.year = static_cast<int>(number % 100);
  return date;
}

std::string slashed(const Date& date) {
  std::string text = date.text();
  for (char& c : text) {
    if (c == '-') c = '/';
  }
  return text;
}

std::vector<std::string> restore_outcome(const std::vector<std::string>& names, size_t restored,
                                         std::string_view source) {
  auto files = [&names](size_t from, size_t to, std::string_view one, std::string_view many) {
    return to - from == 1 ? names[from] + " " + std::string(one)
                          : names[from] + " TO " + names[to - 1] + " " + std::string(many);
  };
  std::vector<std::string> lines;
  restored = std::min(restored, names.size());
  if (restored == 0) return lines;
  const std::string from = "FROM " + std::string(source);
  lines.push_back(files(0, restored, "IS " + from, "ARE " + from));
  if (restored < names.size()) {
    lines.push_back(files(restored, names.size(), "IS AS IT WAS", "ARE AS THEY WERE"));
  }
  return lines;
}

DisketteSession::DisketteSession(Machine& machine)
    : machine_(machine), editors_(machine.console()), screens_(machine.console(), kScreens) {}

bool DisketteSession::wait_for_enter(const EntryField& pause, bool diskette, bool f1_leaves) {
  std::optional<VolumeKeys> keys;
  if (diskette) keys.emplace(console(), drive(), machine_.data());
  FieldEditors editors(diskette ? static_cast<Console&>(*keys) : console());
  for (;;) {
    std::string typed = editors.edit_text(pause, "");
    if (editors.exit_code == FieldExit::kAccepted && typed.empty()) return true;
    if (editors.exit_code == FieldExit::kF1 && f1_leaves) return false;
  }
}

// Does nothing when the drive reports a volume below 1.
void DisketteSession::next_volume() {
  Drive& d = drive();
  if (d.volume() >= 1 && !d.insert(d.volume() + 1).is_ok()) {
    // The highest volume a drive tells apart stays in; its files decide.
  }
}

void DisketteSession::show_title(std::string_view heading, std::string_view title) {
  console().clear();
  show_at(console(), kHeading, heading);
  const double room = kFileTitle.width - static_cast<double>(title.size());
  write_at(console(), kFileTitle.row, kFileTitle.column + static_cast<int>(room * 0.5), title);
  write_at(console(), kCopyingWait);
  console().flush();
}

void DisketteSession::show_count(long count) {
  write_at(console(), kRecordCount.row, kRecordCount.column,
           std::string(kRecordCount.text) + format_mask("#####", static_cast<double>(count)));
}

void DisketteSession::show(std::initializer_list<ScreenEntry> lines) {
  console().clear();
  write_entries(console(), std::span<const ScreenEntry>(lines.begin(), lines.size()));
  console().flush();
}

void DisketteSession::all_done(std::string_view text) {
  show({{kDoneText.row, kDoneText.column, text}, kDonePrompt});
  wait_for_enter(diskettes::kFootPause, false);
}

Chain DisketteSession::leave(bool resume_marker) {
  console().clear();
  if (resume_marker) {
    // A marker that cannot be written does not hold the clerk here: the failure becomes a notice
    // on the machine and the chain to the menu goes ahead.
    if (Status s = write_resume_marker(machine_.data(), kUtilitiesProgram, 1); !s.is_ok()) {
      machine_.set_notice("CANNOT WRITE " + std::string(kSortRequestFile));
    }
  }
  return chain_to(machine_, kUtilitiesProgram);
}

void DisketteSession::report_stop(std::string_view what, const Status& status,
                                  const std::vector<std::string>& outcome) {
  const std::string stopped_at = "THE COPY STOPPED AT " + std::string(what);
  const std::string why = notice_text(machine_, std::string(what) + " STOPPED:", status);
  show({{kStoppedAt.row, kStoppedAt.column, stopped_at},
        {kStoppedWhy.row, kStoppedWhy.column, why}});
  int row = kOutcomeRow;
  for (const std::string& line : outcome) write_at(console(), row++, 1, line);
  write_at(console(), outcome.empty() ? row : row + 1, kPressEnterColumn, kPressEnter);
  wait_for_enter(diskettes::kFootPause, false);
}

Answer DisketteSession::help_screen() {
  paint(kHelpScreen);
  for (;;) {
    editors_.edit_text(kHelpPause, "");
    if (editors_.exit_code == FieldExit::kF1) return Answer::kGoOn;
  }
}

void DisketteSession::show_needed(float thousands, const DriveScreen& screen) {
  write_at(console(), kNeededWait);
  console().flush();
  // 99 percent of the thousands entered: c x 990 bytes, exactly.
  usable_ = static_cast<double>(thousands) * 990;
  const double total = static_cast<double>(screen.bytes_to_write ? screen.bytes_to_write() : 0);
  const long needed = static_cast<long>(std::floor(total / usable_ + 1));
  // Blank to the end of the row: a capacity entered again may need fewer
  // diskettes, and a shorter line must not leave the end of the longer.
  show_at(console(), kNeeded,
          blank_fill("YOU WILL NEED" + printed_number(needed) + "FORMATTED DISKETTE" +
                         (needed > 1 ? "S" : ""),
                     kNeeded.width));
  show_at(console(), kNeededFor, screen.needed_for);
}

Answer DisketteSession::take_drive_screen(const DriveScreen& screen) {
  for (;;) {
    paint_drive_screen(screen);
    DriveStop stop;
    auto handler = [&]() -> FieldStep {
      switch (editors_.field_index) {
        case 1:
          return drive_letter_field(screen, stop);
        case 2:
          return capacity_field(screen, stop);
        default:
          return go_ahead_field(screen, stop);
      }
    };
    if (run_field_loop(editors_, kDriveFieldCount, handler)) {
      drive_entered_ = true;
      return Answer::kGoOn;
    }
    if (stop.answer) return *stop.answer;
    if (stop.help) help_screen();
  }
}

void DisketteSession::paint_drive_screen(const DriveScreen& screen) {
  paint(kDriveScreen);
  if (std::string notice = machine_.take_notice(); !notice.empty()) {
    show_message(console(), notice);
  }
  show_at(console(), kRunTitle, screen.title);
  if (!screen.help) write_at(console(), kNoHelp);
  if (drive_entered_) show_at(console(), kDriveField, std::string(1, letter_));
}

bool DisketteSession::leaves_drive_screen(const DriveScreen& screen, DriveStop& stop) const {
  if (editors_.exit_code == FieldExit::kF1) {
    stop.answer = Answer::kMenu;
    return true;
  }
  if (editors_.exit_code == FieldExit::kF2 && screen.help) {
    stop.help = true;
    return true;
  }
  return false;
}

FieldStep DisketteSession::drive_letter_field(const DriveScreen& screen, DriveStop& stop) {
  if (drive_entered_) return FieldStep::kNext;
  FieldEditors& e = editors_;
  std::string held = e.edit_text(kDriveField, last_letter_);
  if (leaves_drive_screen(screen, stop)) return FieldStep::kStop;
  if (held.size() == 1 && Drive::valid_letter(held[0])) {
    letter_ = held[0];
    last_letter_ = held;
  } else {
    e.field_index = 0;
  }
  return FieldStep::kNext;
}

FieldStep DisketteSession::capacity_field(const DriveScreen& screen, DriveStop& stop) {
  if (!screen.capacity) return FieldStep::kNext;
  FieldEditors& e = editors_;
  write_entries(console(), kCapacityPrompt);
  float thousands = e.edit_number(kCapacityField, kCapacityOffered);
  if (e.exit_code == FieldExit::kBackOut) {
    // Back to the drive letter, entered afresh.
    drive_entered_ = false;
    show_prompt(console(), kDriveField);
    e.field_index = 0;
  } else if (leaves_drive_screen(screen, stop)) {
    return FieldStep::kStop;
  } else if (e.exit_code != FieldExit::kAccepted) {
    e.field_index -= 1;
  } else {
    show_needed(thousands, screen);
  }
  return FieldStep::kNext;
}

FieldStep DisketteSession::go_ahead_field(const DriveScreen& screen, DriveStop& stop) {
  FieldEditors& e = editors_;
  write_entries(console(), kContinuePrompt);
  std::string typed = e.edit_text(kContinueField, "");
  if (leaves_drive_screen(screen, stop)) return FieldStep::kStop;
  switch (e.exit_code) {
    case FieldExit::kAccepted:
      if (!typed.empty()) e.field_index -= 1;
      return FieldStep::kNext;
    case FieldExit::kF3:
      stop.answer = Answer::kAbort;
      return FieldStep::kStop;
    default:
      // Backing out has named the capacity field; F2 without a help screen
      // and the other function keys go on as Enter does.
      return FieldStep::kNext;
  }
}

Answer DisketteSession::take_date(int screen, Date* date) {
  for (;;) {
    float parts[3] = {0, 0, 0};
    bool menu = false;
    auto handler = [&]() -> FieldStep {
      FieldEditors& e = editors_;
      const int k = e.field_index;
      float value = e.edit_number(kDateFields[k - 1], 0);
      if (e.exit_code == FieldExit::kF1) {
        menu = true;
        return FieldStep::kStop;
      }
      if (left_by_key(e.exit_code)) value = 0;  // the date check refuses it
      if (e.exit_code == FieldExit::kBackOut) return FieldStep::kNext;
      if (value_taken(e.exit_code) && k < 3 && value == 0) {
        e.field_index -= 1;
        return FieldStep::kNext;
      }
      parts[k - 1] = value;
      return FieldStep::kNext;
    };
    if (!run_field_loop(editors_, static_cast<int>(std::size(kDateFields)), handler) && menu)
      return Answer::kMenu;
    Date entered = Date::from_parts(parts[0], parts[1], parts[2]);
    if (!entered.is_valid()) continue;
    write_at(console(), kDateQuestion);
    for (;;) {
      std::string yes_no = editors_.edit_text(kDateAnswer, "");
      if (editors_.exit_code == FieldExit::kF1) return Answer::kMenu;
      if (editors_.exit_code != FieldExit::kAccepted) continue;
      if (yes_no == "Y") {
        write_at(console(), kNoDateQuestion);
        *date = entered;
        return Answer::kGoOn;
      }
      if (yes_no == "N") break;
    }
    paint(screen);
  }
}

}  // namespace firelog::diskettes
