/*
 * Turns the flags of the single commands into fields of Options and checks that they fit together.
 * The take functions store one flag with its value, and the settle functions then judge the whole,
 * so they must run after the last flag is taken. Both kinds answer with an empty string when all
 * is well and otherwise with the message for the user. A take function lets a flag it does not
 * know pass without a word, so the caller must hand it only flags of its command. Log, export and
 * neris keep their dates in the same exporting fields, while stats has a period of its own.
 */
#include "app/command_options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <optional>

#include "base/common.h"
#include "base/date_time.h"

namespace firelog {
namespace {

// A whole number written in decimal digits only, at most `most`.
std::optional<std::uint64_t> whole_number(const std::string& text, std::uint64_t most) {
  const std::optional<std::uint64_t> value = decimal_number(text, 19);
  // Text that is no number and a number beyond the limit give the same empty result, so each
  // caller has one message for both.
  if (!value || *value > most) return std::nullopt;
  return value;
}

// Whether `text` is a digest of the audit log's chain: 64 hexadecimal digits.
bool is_digest(const std::string& text) {
  // The cast is needed because isxdigit is undefined for a negative char, which a byte above 127
  // can be. Capitals pass here too; settle_log_checks lowers them.
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// Whether `text` is a day of the calendar written YYYY-MM-DD.
bool is_iso_day(const std::string& text) {
  // The length is tested first, so the fixed positions and the substr calls below stay inside the
  // text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::optional<std::uint64_t> year = decimal_number(text.substr(0, 4), 4);
  const std::optional<std::uint64_t> month = decimal_number(text.substr(5, 2), 2);
  const std::optional<std::uint64_t> day = decimal_number(text.substr(8, 2), 2);
  if (!year || !month || !day || *year == 0 || *day == 0) return false;
  // A century is a leap year only when 400 divides it: 2000-02-29 is accepted through the 29
  // below, while 1900 is not leap and takes its last day from last_day_of_month.
  const bool leap = *year % 400 == 0 || (*year % 4 == 0 && *year % 100 != 0);
  const int last = *month == 2 && leap ? 29 : last_day_of_month(static_cast<int>(*month), 1);
  return static_cast<int>(*day) <= last;
}

// The message in take_log_option spells out the same words; a kind added here must be added there
// as well.
constexpr std::string_view kLogKinds[] = {"add",     "change", "delete",  "undelete", "purge",
                                          "restore", "import", "history", "view",     "retention"};

// --from or --to into `from` or `to`.
std::string take_date(std::string_view flag, const std::string& v, std::optional<Date>& from,
                      std::optional<Date>& to) {
  // Neither date is touched when the text cannot be read. A flag given twice keeps its last value,
  // and any flag but --from lands in `to`.
  const std::optional<Date> date = date_of_text(v);
  if (!date) return std::string(flag) + " takes a date YYYY-MM-DD or YYMMDD, not \"" + v + "\"";
  (flag == "--from" ? from : to) = date;
  return "";
}

// Only two dates in the wrong order are refused: the same day twice is a period of one day, and a
// missing end leaves the period open.
std::string period_in_order(const std::optional<Date>& from, const std::optional<Date>& to) {
  return from && to && *to < *from ? "--to comes before --from" : "";
}

// What log's --verify and --anchor ask: the digest to look for comes as the
// name after --anchor ("log --verify --anchor HASH"); --anchor alone prints
// the log's. Empty when all is well, else why not.
std::string settle_log_checks(Options& o) {
  LogSettings& l = o.logging;
  // The digest must be taken out of target before `filtered` is worked out, or it would count as a
  // filter. For "--verify --anchor HASH" both flags are set and HASH is the target; afterwards
  // anchor holds HASH, print_anchor is false, target is empty, and every test below passes.
  if (l.print_anchor && o.target && is_digest(o.target->string())) {
    l.anchor = o.target->string();
    std::transform(l.anchor.begin(), l.anchor.end(), l.anchor.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    l.print_anchor = false;
    o.target.reset();
  }
  const bool filtered =
      o.target || o.exporting.from || o.exporting.to || !l.kind.empty() || !l.user.empty();
  if (!l.anchor.empty() && !l.verify) return "--anchor HASH checks the log with --verify";
  // This stands before the test of `filtered`, since a mistyped digest is still in target and
  // would otherwise be answered with the message about the whole log.
  if (l.verify && l.print_anchor && o.target) {
    return "--anchor takes the 64 hexadecimal digits that --anchor printed, not \"" +
           o.target->string() + "\"";
  }
  if ((l.verify || l.print_anchor) && filtered) {
    return "--verify and --anchor look at the whole log, not at a part of it";
  }
  // Reached only when no name followed --anchor, as a leftover target has already returned above.
  if (l.verify && l.print_anchor) return "--verify --anchor needs the digest to look for";
  return "";
}

}  // namespace

std::string take_seed_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--reports") {
    auto n = whole_number(v, static_cast<std::uint64_t>(kMostSeedReports));
    if (!n) {
      return "--reports takes a number from 0 to " + std::to_string(kMostSeedReports) + ", not \"" +
             v + "\"";
    }
    o.seeding.reports = static_cast<std::int64_t>(*n);
  } else if (flag == "--seed") {
    // With the largest 64-bit value as the limit, the range test in whole_number refuses nothing;
    // only the form of the text counts.
    auto n = whole_number(v, UINT64_MAX);
    if (!n) return "--seed takes a whole number, not \"" + v + "\"";
    o.seeding.seed = *n;
  } else if (flag == "--years") {
    // "2019-2024" has its dash at position 4 and 9 characters, giving 2019 and 2024. Without a
    // dash, find returns npos, which is not 4, so both years stay empty.
    const size_t dash = v.find('-');
    auto first = dash == 4 ? whole_number(v.substr(0, 4), 9999) : std::nullopt;
    auto last = dash == 4 && v.size() == 9 ? whole_number(v.substr(5), 9999) : std::nullopt;
    // The first year is held to the lower bound and the last to the upper; the test that first is
    // not after last then keeps both within the range. Two equal years are allowed.
    if (!first || !last || *first < static_cast<std::uint64_t>(kFirstFullYear) ||
        *last > static_cast<std::uint64_t>(kLastFullYear) || *first > *last) {
      return "--years takes two years FIRST-LAST from " + std::to_string(kFirstFullYear) + " to " +
             std::to_string(kLastFullYear) + ", not \"" + v + "\"";
    }
    o.seeding.years = {{static_cast<int>(*first), static_cast<int>(*last)}};
  }
  return "";
}

std::string settle_seed(Options& o) { return o.target ? "" : "seed needs a directory to fill"; }

std::string take_dump_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--record") {
    auto n = whole_number(v, 999999);
    // Records count from 1, so 0 is refused although whole_number accepts it.
    if (!n || *n == 0) return "--record takes a record number from 1 to 999999, not \"" + v + "\"";
    o.record = static_cast<std::int64_t>(*n);
  } else if (flag == "--raw") {
    o.raw = true;
  }
  return "";
}

std::string settle_dump(Options& o) { return o.target ? "" : "dump needs a file name"; }

std::string take_check_option(std::string_view flag, const std::string&, Options& o) {
  if (flag == "--repair") o.repair = true;
  return "";
}

std::string settle_check(Options& o) {
  return o.target && o.data ? "check takes a directory or --data, not both" : "";
}

std::string settle_pdf(Options& o) {
  return o.output ? "" : "pdf needs a printed text file and the PDF file to make";
}

std::string settle_import(Options& o) { return o.target ? "" : "import needs a CSV file"; }

std::string settle_undelete(Options& o) { return o.target ? "" : "undelete needs a report number"; }

std::string take_purged_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--remove-before") {
    // Stricter than take_date: the short form YYMMDD is refused, because the text itself is stored
    // and not a Date made from it.
    if (!is_iso_day(v)) return "--remove-before takes a day YYYY-MM-DD, not \"" + v + "\"";
    o.remove_before = v;
  }
  return "";
}

std::string take_log_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--from" || flag == "--to") {
    return take_date(flag, v, o.exporting.from, o.exporting.to);
  } else if (flag == "--kind") {
    if (std::find(std::begin(kLogKinds), std::end(kLogKinds), v) == std::end(kLogKinds)) {
      return "--kind takes add, change, delete, undelete, purge, restore, import, history, "
             "view or retention, not \"" +
             v + "\"";
    }
    o.logging.kind = v;
  } else if (flag == "--user") {
    o.logging.user = v;
  } else if (flag == "--verify") {
    o.logging.verify = true;
  } else if (flag == "--anchor") {
    // The flag carries no value here. A digest after it arrives as the target, and
    // settle_log_checks decides whether the log's digest is printed or one is looked for.
    o.logging.print_anchor = true;
  }
  return "";
}

std::string settle_log(Options& o) {
  // This runs first in every case because it also moves the digest into place. Its message gives
  // way to that of the period: --verify with --from 2024-02-01 and --to 2024-01-01 is answered
  // with the wrong order of dates.
  std::string why = settle_log_checks(o);
  if (std::string order = period_in_order(o.exporting.from, o.exporting.to); !order.empty()) {
    why = order;
  }
  return why;
}

std::string take_export_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--from" || flag == "--to") {
    return take_date(flag, v, o.exporting.from, o.exporting.to);
  } else if (flag == "--format") {
    // The names are compared exactly, so "CSV" is refused; a refused name leaves the format as it
    // was.
    if (v == "csv") {
      o.exporting.format = ExportFormat::kCsv;
    } else if (v == "json") {
      o.exporting.format = ExportFormat::kJson;
    } else if (v == "sqlite") {
      o.exporting.format = ExportFormat::kSqlite;
    } else if (v == "neris") {
      o.exporting.format = ExportFormat::kNeris;
    } else {
      return "--format takes csv, json, sqlite or neris, not \"" + v + "\"";
    }
  } else if (flag == "--output") {
    o.exporting.output = v;
  } else if (flag == "--replace") {
    o.exporting.replace = true;
  } else if (flag == "--with-patients") {
    o.exporting.with_patients = true;
  }
  return "";
}

std::string settle_export(Options& o) { return period_in_order(o.exporting.from, o.exporting.to); }

std::string take_stats_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--from" || flag == "--to") {
    return take_date(flag, v, o.stats.period.from, o.stats.period.to);
  } else if (flag == "--station") {
    auto n = decimal_number(v, 2);
    // An empty value is refused by its own test, whatever decimal_number makes of it. "7" and "07"
    // both store station 7.
    if (!n || v.empty()) {
      return "--station takes a station number of one or two digits, not \"" + v + "\"";
    }
    o.stats.period.station = static_cast<int>(*n);
  } else if (flag == "--history") {
    o.stats.period.history = true;
  } else if (flag == "--format") {
    if (v == "pdf") {
      o.stats.format = StatsFormat::kPdf;
    } else if (v == "html") {
      o.stats.format = StatsFormat::kHtml;
    } else {
      return "--format takes pdf or html, not \"" + v + "\"";
    }
  } else if (flag == "--output") {
    o.stats.output = v;
  }
  return "";
}

std::string settle_stats(Options& o) {
  return period_in_order(o.stats.period.from, o.stats.period.to);
}

std::string take_sync_option(std::string_view flag, const std::string& v, Options& o) {
  // Here --to is the connection text of a database and no date as in the other commands; it is
  // stored unread.
  if (flag == "--to") o.sync.conninfo = v;
  return "";
}

std::string settle_sync(Options& o) {
  // An empty text counts as not given, so --to "" is refused just like a missing --to.
  return o.sync.conninfo.empty() ? "sync needs the database to keep in step: --to CONNINFO" : "";
}

std::string take_neris_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--from" || flag == "--to") {
    return take_date(flag, v, o.exporting.from, o.exporting.to);
  } else if (flag == "--write") {
    o.write = true;
  }
  return "";
}

std::string settle_neris_crosswalk(Options& o) {
  // The flag has to be given outright: without --write the command ends in this message and does
  // not fall back on another action.
  return o.write ? ""
                 : "neris crosswalk takes --write, which copies the crosswalks to be corrected";
}

}  // namespace firelog
