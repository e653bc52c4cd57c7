// Where the suite's printouts go, as --printer or FIRELOG_PRINTER names it:
//   file:PATH   appended to the printer file PATH (a bare PATH is the same)
//   dir:PATH    one text file per program run that printed, in folder PATH
//   lp          one job per program run that printed, for the default queue
//   lp:QUEUE    the same, for the print queue QUEUE
//   pdf:PATH    one PDF per program run that printed: the file PATH when it
//               ends in ".pdf", else a file in the folder PATH
// Every destination but file: takes whole printouts. A program's printout
// is written to the spool folder of the data directory as it is printed
// and leaves it only once it has gone out whole, so a printout that cannot
// go out (lp missing or failing, a folder not writable, the run cut off)
// is kept there for `firelog print-spool`.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/status.h"

namespace firelog {

// The folder of the data directory that keeps printouts not yet sent.
inline constexpr const char* kSpoolFolder = "spool";

// One program run's printout: its name (date, time and program,
// "20261224-063012-LOGPRINT") and what it printed.
struct Printout {
  std::string name;
  std::string text;
};

// A destination that takes whole printouts.
class PrintoutOutlet {
 public:
  virtual ~PrintoutOutlet() = default;
  // Whether printouts can go out, found out without sending anything.
  virtual Status check() { return Status::ok(); }
  virtual Status send(const Printout& printout) = 0;
};

// The places a destination names, for the machine the suite runs on.
struct PrinterPlaces {
  FileSystem& files;
  std::filesystem::path data;  // the data directory: PRINTER.TXT, the spool folder
  const Clock& clock;
  Commands& commands;
};

// The destination `destination` names. A name that is none is invalid,
// with a message saying what the destinations are.
Status make_printer(std::string_view destination, const PrinterPlaces& places,
                    std::unique_ptr<Printer>& printer);
// The same destination as an outlet of whole printouts (for print-spool).
Status make_outlet(std::string_view destination, const PrinterPlaces& places,
                   std::unique_ptr<PrintoutOutlet>& outlet);

// Sends the printouts kept in the spool folder of `places.data` to
// `outlet`, oldest first, each removed from the folder once it has gone; a
// line on `out` for each one sent. Stops at the first that cannot go, which
// stays kept with those after it.
Status send_spooled_printouts(const PrinterPlaces& places, PrintoutOutlet& outlet,
                              std::ostream& out);

}  // namespace firelog
