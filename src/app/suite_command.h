// firelog [run PROGRAM]: the suite from the command line, on the terminal
// or headless under a key script.
#pragma once

#include "app/command_table.h"
#include "app/options.h"

namespace firelog {

// Runs the suite at o.program. Everything the options name that cannot be
// used (a key file not read, a drive whose diskette would be the data
// directory, a printer, screen file or chain log that cannot be written)
// stops it before anything is changed, with kExitUsage; a data directory
// held by another run, or a change cut off that cannot be finished, with
// kExitFailure. Otherwise the exit status of the run.
int run_suite_command(const Options& o, const CommandIo& io);

}  // namespace firelog
