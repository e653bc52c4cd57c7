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
  // Ends the page: the byte 0Ch. The finished page goes out at once.
  Status form_feed();
  // Sends what the printer holds back; a failure to send it is the answer.
  virtual Status flush() { return Status::ok(); }

  // Whether the printer can be printed to, found out before the suite
  // starts without leaving anything behind.
  virtual Status check() { return Status::ok(); }
  // A program of the suite starts: what it prints until end_run is its
  // printout.
  virtual void begin_run(std::string_view program) { (void)program; }
  // The program has ended: what is held back goes out. A printer that takes
  // whole printouts sends the printout now, if the program printed
  // anything; when it cannot, the answer says why, and kept() where the
  // printout is kept instead.
  virtual Status end_run() { return flush(); }
  virtual std::optional<std::filesystem::path> kept() const { return std::nullopt; }

 protected:
  // Sends bytes to the printer as they are.
  virtual Status send(std::string_view bytes) = 0;
};

// A printer that writes its printout to a file. What is printed is held in
// memory and appended to the file in large writes: before more than kHeld
// bytes would be held, at every form feed (a finished page never waits),
// at flush and at end_run. A write that fails is answered at once to the
// line or form feed that made it, or to the flush; the bytes it held are
// lost with it, as a line is that a printer out of paper did not take. A
// process killed between writes loses what it held: at most the part of
// the page it was printing not yet written, never more than kHeld bytes.
// Destroying the printer writes out what it holds, unanswered.
class BufferedPrinter : public Printer {
 public:
  // How much printout is held before it is written out.
  static constexpr std::size_t kHeld = 256 * 1024;

  ~BufferedPrinter() override;
  Status flush() override;

 protected:
  BufferedPrinter();
  Status send(std::string_view bytes) final;

  // Opens the file the printout goes to, at the first byte printed.
  virtual Status open_output(std::unique_ptr<OpenFile>& file) = 0;
  // The file as failures name it: "printer file PRINTER.TXT".
  virtual std::string output_name() const = 0;

  bool output_open() const { return file_ != nullptr; }
  // Writes out what is held and lets go of the file.
  Status close_output();

 private:
  std::unique_ptr<OpenFile> file_;
  std::string held_;
};

// The printer of a workstation today: everything printed is appended to a
// printer file, form feeds as the byte 0Ch. The file is opened at the first
// line printed and kept open; a run that prints nothing leaves no file. A
// device (a local printer, /dev/null) or a FIFO is written as it is.
class FilePrinter : public BufferedPrinter {
 public:
  // A printer file on the machine's file system.
  explicit FilePrinter(std::filesystem::path path) : FilePrinter(real_file_system(), path) {}
  // A printer file the user named (`own` false: a device, a FIFO or a link
  // is printed to as it is), or the suite's own in the data directory
  // (`own`: only a regular file of that name, never a link).
  FilePrinter(FileSystem& files, std::filesystem::path path, bool own = false)
      : files_(files), path_(std::move(path)), own_(own) {}

  const std::filesystem::path& path() const { return path_; }

  // Whether the printer file can be opened for printing, found out without
  // leaving a file where there was none or taking away what is there.
  Status check() override;

 protected:
  Status open_output(std::unique_ptr<OpenFile>& file) override;
  std::string output_name() const override { return "printer file " + path_.string(); }

 private:
  FileSystem& files_;
  std::filesystem::path path_;
  bool own_;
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
