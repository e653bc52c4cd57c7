// The line printer: text lines and form feeds, and the printouts of the
// programs' runs.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

class Printer {
 public:
  virtual ~Printer() = default;
  // One line of up to 80 columns, ended by a line feed.
  Status print_line(std::string_view text);
  // Ends the page: the byte 0Ch.
  Status form_feed() { return send("\x0C"); }

  // Whether the printer can be printed to, found out before the suite
  // starts without leaving anything behind.
  virtual Status check() { return Status::ok(); }
  // A program of the suite starts: what it prints until end_run is its
  // printout.
  virtual void begin_run(std::string_view program) { (void)program; }
  // The program has ended. A printer that takes whole printouts sends the
  // printout now, if the program printed anything; when it cannot, the
  // answer says why, and kept() where the printout is kept instead.
  virtual Status end_run() { return Status::ok(); }
  virtual std::optional<std::filesystem::path> kept() const { return std::nullopt; }

 protected:
  // Sends bytes to the printer as they are.
  virtual Status send(std::string_view bytes) = 0;
};

// The printer of a workstation today: everything printed is appended to a
// printer file, form feeds as the byte 0Ch. The file is opened at the first
// line printed and kept open; a run that prints nothing leaves no file.
class FilePrinter : public Printer {
 public:
  // A printer file on the machine's file system.
  explicit FilePrinter(std::filesystem::path path) : FilePrinter(real_file_system(), path) {}
  FilePrinter(FileSystem& files, std::filesystem::path path)
      : files_(files), path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // Whether the printer file can be opened for printing, found out without
  // leaving a file where there was none.
  Status check() override;

 protected:
  Status send(std::string_view bytes) override;

 private:
  Status open_file(std::unique_ptr<OpenFile>& file);
  FileSystem& files_;
  std::filesystem::path path_;
  std::unique_ptr<OpenFile> file_;
};

// A printer for tests: keeps what was printed, and can be told to fail.
class MemoryPrinter : public Printer {
 public:
  // Everything printed, lines ended by line feeds, form feeds as 0Ch.
  const std::string& text() const { return text_; }
  // From now every line and form feed fails with `why` and prints nothing
  // (a printer out of paper or switched off); nullopt makes it work again.
  void fail_with(std::optional<std::string> why) { failure_ = std::move(why); }

 protected:
  Status send(std::string_view bytes) override;

 private:
  std::string text_;
  std::optional<std::string> failure_;
};

}  // namespace firelog
