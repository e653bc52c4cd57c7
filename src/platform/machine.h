// The workstation a program of the suite runs on: its screen and keyboard,
// its printer, its clock, the data directory (on the machine's file system
// or one in memory) and the diskette drives. This is all that outlives a
// hand-over from one program to the next, and all a program has of the
// machine.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/drive.h"
#include "platform/files.h"
#include "platform/printer.h"

namespace firelog {

class Machine {
 public:
  Machine(Console& console, Printer& printer, Directory data, const Clock& clock = system_clock())
      : console_(console), printer_(printer), clock_(clock), data_(std::move(data)) {}

  Console& console() { return console_; }
  Printer& printer() { return printer_; }
  const Clock& clock() const { return clock_; }
  const Directory& data() const { return data_; }
  // The file system of the data directory and the drives.
  FileSystem& files() const { return data_.files(); }

  // Diskette drive A..P (valid_drive). A drive not mapped is the numbered
  // drive of diskettes/X in the data directory.
  Drive& drive(char letter);
  // Drive `letter` is the directory `dir` (removable: `dir` is the one
  // volume, swapped by the user).
  void map_drive(char letter, std::filesystem::path dir, bool removable = false);
  // Puts `drive` in place of the drive of its letter.
  void install_drive(std::unique_ptr<Drive> drive);
  static bool valid_drive(char letter) { return Drive::valid_letter(letter); }

  // A note from the launcher that the next menu program shows on its
  // message line (for example a program that is not available).
  const std::string& notice() const { return notice_; }
  // The notice is one row of the message line at most; a longer text is cut,
  // and noted whole.
  void set_notice(std::string text) {
    if (text.size() > static_cast<size_t>(kScreenColumns)) {
      note(text);
      text.resize(kScreenColumns);
    }
    notice_ = std::move(text);
  }
  std::string take_notice() { return std::exchange(notice_, std::string()); }

  // The full accounts of what the message line said in short, each once, in
  // the order they came; the launcher writes them to standard error when the
  // run ends.
  void note(std::string text) {
    if (std::find(notes_.begin(), notes_.end(), text) == notes_.end()) {
      notes_.push_back(std::move(text));
    }
  }
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  Console& console_;
  Printer& printer_;
  const Clock& clock_;
  Directory data_;
  std::array<std::unique_ptr<Drive>, 16> drives_;
  std::string notice_;
  std::vector<std::string> notes_;
};

}  // namespace firelog
