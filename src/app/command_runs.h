// How each tool of the command line runs from its options: the run
// functions of the rows of commands(). Each opens the data directory as its
// tool needs it (the change lock shared for a tool that only reads, the
// audit log for one whose changes are logged) and returns the exit status.
#pragma once

#include <iosfwd>
#include <string>

#include "app/command_table.h"
#include "app/options.h"

namespace firelog {

// "firelog: REASON (try --help)" on `err`, for a command line that cannot
// be run; returns kExitUsage.
int usage_error(std::ostream& err, const std::string& reason);

int run_seed_command(const Options& o, const CommandIo& io);
int run_dump_command(const Options& o, const CommandIo& io);
int run_check_command(const Options& o, const CommandIo& io);
int run_pdf_command(const Options& o, const CommandIo& io);
int run_print_spool_command(const Options& o, const CommandIo& io);
int run_import_command(const Options& o, const CommandIo& io);
int run_undelete_command(const Options& o, const CommandIo& io);
int run_purged_command(const Options& o, const CommandIo& io);
int run_log_command(const Options& o, const CommandIo& io);
int run_export_command(const Options& o, const CommandIo& io);
int run_stats_command(const Options& o, const CommandIo& io);
int run_sync_command(const Options& o, const CommandIo& io);
int run_neris_check_command(const Options& o, const CommandIo& io);
int run_neris_crosswalk_command(const Options& o, const CommandIo& io);
int run_config_command(const Options& o, const CommandIo& io);

}  // namespace firelog
