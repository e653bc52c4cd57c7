// What each command of the command line makes of its own options and what
// it needs before it runs: the take and settle functions of its row of
// commands(). A take function is given only the options its row lists
// that not every command shares, one at a time in the order given.
#pragma once

#include <string>
#include <string_view>

#include "app/options.h"

namespace firelog {

// seed: --reports, --seed, --years; the directory to fill.
std::string take_seed_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_seed(Options& o);

// dump: --record, --raw; the file to show.
std::string take_dump_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_dump(Options& o);

// check: --repair; a directory or --data, not both.
std::string take_check_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_check(Options& o);

// pdf: the printed text and the PDF to make.
std::string settle_pdf(Options& o);

// import: the CSV file.
std::string settle_import(Options& o);

// undelete: the report number.
std::string settle_undelete(Options& o);

// purged: --remove-before, a day YYYY-MM-DD.
std::string take_purged_option(std::string_view flag, const std::string& value, Options& o);

// log: --from, --to, --kind, --user, --verify, --anchor; --verify and
// --anchor look at the whole log, and --verify --anchor HASH takes the name
// after it for the digest to look for.
std::string take_log_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_log(Options& o);

// export: --from, --to, --format, --output, --replace, --with-patients.
std::string take_export_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_export(Options& o);

// stats: --from, --to, --station, --format, --output, --history.
std::string take_stats_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_stats(Options& o);

// sync: --to, the database to keep in step, which it needs.
std::string take_sync_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_sync(Options& o);

// neris: --from, --to, --write; neris crosswalk needs --write.
std::string take_neris_option(std::string_view flag, const std::string& value, Options& o);
std::string settle_neris_crosswalk(Options& o);

}  // namespace firelog
