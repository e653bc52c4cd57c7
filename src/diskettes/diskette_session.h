// What the three diskette programs (back-up and restore, creating history
// diskettes, restoring them) share on the screen: their screen tables, the
// drive screen with its capacity and the diskettes-needed message, the date
// screen, the title of the copying screens and the waits for Enter while a
// diskette is put in.
//
// While the clerk is asked to put a diskette in, row 25 (no screen uses it)
// shows the drive and the volume in it (and " - SAME DISK AS THE DATA" when
// the volume lies on the disk of the data directory, where it is no safe
// copy), and PgUp and PgDn put the previous or next volume in; F1 there
// gives the copy up, so a clerk without the right diskette is never held at
// the prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "platform/drive.h"
#include "platform/machine.h"
#include "program/program.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::diskettes {

// The screens of the diskette programs, by their number in screen_tables().
inline constexpr int kMenuScreen = 1;      // KZS27006
inline constexpr int kDriveScreen = 2;     // KZS27007
inline constexpr int kDateScreen = 3;      // KZS27008
inline constexpr int kHelpScreen = 4;      // KZS27009
inline constexpr int kMonthEndScreen = 5;  // KZS27013

std::span<const ScreenTable> screen_tables();

// How the clerk left a screen.
enum class Answer {
  kGoOn,
  kMenu,   // F1
  kAbort,  // F3 on the drive screen
};

// The drive screen as one program shows it.
struct DriveScreen {
  std::string_view title;  // at row 1, column 34
  bool capacity = true;    // with the capacity field and the diskettes needed
  bool help = true;        // F2 shows the help screen; otherwise "F2 = HELP" is blanked
  // The bytes to be written, for the diskettes-needed message.
  std::function<std::uint64_t()> bytes_to_write;
  std::string_view needed_for = "TO DO THIS BACKUP";
};

// The number as the suite prints numbers: a blank for the sign of a
// positive one, the digits, a blank ("YOU WILL NEED 2 FORMATTED ..." has
// " 2 ").
std::string printed_number(long n);

// The date number MMDDYY of a date, and the date of one.
long date_number(const Date& date);
Date date_of_number(long number);
// "MM/DD/YY".
std::string slashed(const Date& date);

// What a restore that stopped early leaves on disk, for the clerk: of
// `names`, the files in the order the restore brings them back, the first
// `restored` come from `source` ("THE BACK-UP") and the others are as they
// were. "KZR25000.DAT TO KZR25002.DAT ARE FROM THE BACK-UP", then
// "KZR25003.DAT TO KZR25010.DAT ARE AS THEY WERE" (or "... IS FROM ...",
// "... IS AS IT WAS" for one file); nothing when none was restored.
std::vector<std::string> restore_outcome(const std::vector<std::string>& names, size_t restored,
                                         std::string_view source);

// Where a run waits for Enter: at the foot of a screen that asks for a
// diskette or tells the end, at the foot of a screen of counts or lines to
// be read, and near the top after "INSERT NEXT DISKETTE".
inline constexpr EntryField kFootPause = pause_field(23, 2);
inline constexpr EntryField kReadingPause = pause_field(23, 1);
inline constexpr EntryField kNextDiskettePause = pause_field(3, 2);

// The date screen KZS27008 of a restore, which asks for no date: "ENTER
// TODAY'S DATE" and the date's field give way to blanks.
inline constexpr ScreenEntry kNoDateLines[] = {{4, 32, "                  "}, {6, 37, "        "}};

class DisketteSession {
 public:
  explicit DisketteSession(Machine& machine);

  Machine& machine() { return machine_; }
  Console& console() { return machine_.console(); }
  FieldEditors& editors() { return editors_; }
  void paint(int screen) { screens_.paint_screen(screen); }

  // The drive the clerk gave (valid once drive_entered() or set_drive).
  char letter() const { return letter_; }
  Drive& drive() { return machine_.drive(letter_); }
  bool drive_entered() const { return drive_entered_; }
  void set_drive(char letter) {
    letter_ = letter;
    last_letter_ = std::string(1, letter);
    drive_entered_ = true;
  }
  // The usable capacity of a diskette in bytes: 99 percent of the
  // thousands entered.
  double usable_capacity() const { return usable_; }

  // The drive screen: drive, capacity, "PRESS 'ENTER' TO CONTINUE"; a
  // notice left for it stands on the message line.
  Answer take_drive_screen(const DriveScreen& screen);
  // Month, day and year at row 6 of the screen painted last, checked, then
  // "DATE CORRECT (Y/N)"; "N" paints `screen` again and asks again. kMenu
  // for F1.
  Answer take_date(int screen, Date* date);

  // Waits for Enter with nothing typed on `pause`; any other key asks
  // again. With `diskette` row 25 shows the drive and PgUp/PgDn change the
  // volume in it. Returns false for F1 when `f1_leaves`.
  bool wait_for_enter(const EntryField& pause, bool diskette, bool f1_leaves = false);
  // Puts the next volume in the drive (a removable drive is changed by the
  // user).
  void next_volume();

  // The copying screen: `heading` ("FILE BACK-UP FOR") at row 6, column 33,
  // `title` centred on row 8 in the 40 columns from column 21, "PLEASE
  // WAIT" at row 12, column 36.
  void show_title(std::string_view heading, std::string_view title);
  // "RECORD COUNT = " at row 14, column 31 and the count in "#####".
  void show_count(long count);
  // The last screen of a run: `text` ("ALL FILES SUCCESSFULLY ...") and
  // "PRESS ENTER TO CONTINUE", until Enter.
  void all_done(std::string_view text);
  // Leaves for the utilities menu; with `resume_marker` the marker of return
  // point 1 is left for it first.
  Chain leave(bool resume_marker);
  // A run that cannot go on: the file it stopped at and why, then the lines
  // of `outcome` (what a restore leaves, restore_outcome), until Enter.
  void report_stop(std::string_view what, const Status& status,
                   const std::vector<std::string>& outcome = {});
  // Clears the screen and shows the lines of a message at their places.
  void show(std::initializer_list<ScreenEntry> lines);

 private:
  Answer help_screen();
  void show_needed(float thousands, const DriveScreen& screen);

  // How the drive screen's fields were left before the last: F1 or F3, or
  // F2 for the help screen.
  struct DriveStop {
    std::optional<Answer> answer;
    bool help = false;
  };
  // The drive screen with its title, a notice left for it and the drive
  // already entered.
  void paint_drive_screen(const DriveScreen& screen);
  // Whether the key that ended a field of the drive screen leaves it: F1,
  // or F2 where the screen has help.
  bool leaves_drive_screen(const DriveScreen& screen, DriveStop& stop) const;
  // The fields of the drive screen: the drive letter, the capacity, and
  // Enter to go on (F3 to abort).
  FieldStep drive_letter_field(const DriveScreen& screen, DriveStop& stop);
  FieldStep capacity_field(const DriveScreen& screen, DriveStop& stop);
  FieldStep go_ahead_field(const DriveScreen& screen, DriveStop& stop);

  Machine& machine_;
  FieldEditors editors_;
  ScreenSet screens_;
  char letter_ = 'A';
  std::string last_letter_;
  bool drive_entered_ = false;
  double usable_ = 0;
};

}  // namespace firelog::diskettes
