/*
 * Archives the records a rebuild drops from a data file and later removes those purged before a
 * given day. PurgeArchiver::keep settles a purge that was cut off, writes a PURGE line and then
 * appends the records; the caller then replaces the data file and calls done for the DONE line.
 * That order lets the next keep tell from the journal and the archive's length how far an
 * interrupted purge came. remove_purged_before works on the same journal, dating each archive
 * record by its PURGE line, and commits the thinned archives and the renumbered journal as one
 * change.
 */
#include "records/purge_archive.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "base/common.h"
#include "records/journal.h"
#include "records/record_audit.h"
#include "records/report_number.h"

namespace firelog {
namespace {

// Stands in the order of JournalLine::Kind: parse_line turns the index into the kind and
// format_journal_line does the reverse, so both lists must change together.
constexpr std::string_view kKindWords[] = {"PURGE", "DONE", "UNDELETE", "REMOVED"};

std::string with_folder(std::string_view name) {
  return std::string(kArchiveFolder) + "/" + std::string(name);
}

// Leaves `out` as it was when the word is not accepted.
bool parse_count(const std::string& word, std::int64_t& out) {
  const std::optional<std::uint64_t> n = decimal_number(word, 9);
  if (n) out = static_cast<std::int64_t>(*n);
  return n.has_value();
}

// Accepts exactly the forms that format_journal_line writes. Each branch tries to read one word
// more and refuses the line if there is one.
bool parse_line(const std::string& text, JournalLine& line) {
  std::istringstream in(text);
  std::string date, time, word;
  // Only the lengths of date and time are checked. The ten characters of the date matter later,
  // when the first ten of `when` are compared as the day.
  if (!(in >> date >> time >> word) || date.size() != 10 || time.size() != 8) return false;
  line.when = date + " " + time;
  size_t k = 0;
  while (k < std::size(kKindWords) && kKindWords[k] != word) ++k;
  if (k == std::size(kKindWords)) return false;
  line.kind = static_cast<JournalLine::Kind>(k);
  if (line.kind == JournalLine::Kind::kUndelete) {
    return static_cast<bool>(in >> line.report) && !(in >> word);
  }
  if (line.kind == JournalLine::Kind::kRemoved) {
    return static_cast<bool>(in >> line.report >> line.before) && line.before.size() == 10 &&
           !(in >> word);
  }
  std::string first, count;
  if (!(in >> line.file >> first >> count) || (in >> word)) return false;
  // Archive records count from 1, and keep subtracts 1 from `first` to get a byte offset, so 0 is
  // refused.
  return parse_count(first, line.first) && parse_count(count, line.count) && line.first > 0;
}

// The time is left out on purpose: a DONE line written by a later run for a cut-off purge carries
// that run's time.
bool same_purge(const JournalLine& a, const JournalLine& b) {
  return a.file == b.file && a.first == b.first && a.count == b.count;
}

// Makes the append of `bytes` to `name` durable in one write.
Status append_durably(const Directory& data, std::string_view name, std::string_view bytes) {
  std::unique_ptr<OpenFile> file;
  Status status = data.open(name, file);
  if (status.is_ok()) status = file->append(bytes);
  // Reached only when the append succeeded; an ok result therefore means that the bytes were both
  // appended and synced.
  if (status.is_ok()) status = file->sync();
  return status;
}

}  // namespace

std::string archive_name(const FileDef& kind) { return with_folder(kind.data_name); }

std::string format_journal_line(const JournalLine& line) {
  std::string out = line.when + " " + std::string(kKindWords[static_cast<size_t>(line.kind)]);
  if (line.kind == JournalLine::Kind::kUndelete) return out + " " + line.report + "\n";
  if (line.kind == JournalLine::Kind::kRemoved) {
    return out + " " + line.report + " " + line.before + "\n";
  }
  return out + " " + line.file + " " + std::to_string(line.first) + " " +
         std::to_string(line.count) + "\n";
}

Status read_journal(const Directory& data, std::vector<JournalLine>& lines) {
  lines.clear();
  std::string text;
  Status status = data.read_whole(kArchiveJournal, text);
  if (status.is_not_found()) return Status::ok();
  if (!status.is_ok()) return status;
  std::istringstream in(text);
  std::string row;
  for (int number = 1; std::getline(in, row); ++number) {
    // Lines ending in CR LF are read like those ending in LF. Empty rows are passed over but still
    // counted, so the number in the error is the row's place in the file.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    if (row.empty()) continue;
    JournalLine line;
    if (!parse_line(row, line)) {
      return Status::corruption(std::string(kArchiveJournal) + " line " + std::to_string(number) +
                                " is no line of the journal: \"" + row + "\"");
    }
    lines.push_back(std::move(line));
  }
  return Status::ok();
}

std::vector<JournalLine> cut_off_purges(const std::vector<JournalLine>& lines) {
  // A purge of a file is open until its DONE line, or until a later purge
  // of the same file: that one settled it before it began.
  std::vector<JournalLine> open;
  for (const JournalLine& line : lines) {
    if (line.kind == JournalLine::Kind::kPurge) {
      // Leaves at most one open purge for each file. With PURGE 5 2, PURGE 7 1 and DONE 7 1 of one
      // file, the second line drops the first and nothing stays open.
      std::erase_if(open, [&](const JournalLine& p) { return p.file == line.file; });
      open.push_back(line);
    }
    if (line.kind != JournalLine::Kind::kDone) continue;
    std::erase_if(open, [&](const JournalLine& p) { return same_purge(p, line); });
  }
  return open;
}

// A purge with first 5 and count 2 covers records 5 and 6. The loop does not stop at a match, so a
// later line covering `r` wins.
std::string purged_when(const std::vector<JournalLine>& lines, std::string_view file,
                        std::int64_t r) {
  std::string when;
  for (const JournalLine& line : lines) {
    if (line.kind == JournalLine::Kind::kPurge && line.file == file && line.first <= r &&
        r < line.first + line.count) {
      when = line.when;
    }
  }
  return when;
}

// The smaller of the two sizes is taken because resize would otherwise pad a shorter archive with
// zero bytes.
Status PurgeArchiver::cut_back(const std::string& name, std::uint64_t size) const {
  std::string bytes;
  if (Status s = data_.read_whole(name, bytes); !s.is_ok()) return s;
  bytes.resize(std::min<std::uint64_t>(bytes.size(), size));
  return data_.write_all(name, bytes);
}

Status append_journal_line(const Directory& data, const JournalLine& line) {
  return append_durably(data, kArchiveJournal, format_journal_line(line));
}

Status PurgeArchiver::append_line(const JournalLine& line) const {
  return append_journal_line(data_, line);
}

// Works in three steps: find this file's cut-off purge, settle it by the archive's length, then
// archive what remains of `dropped`. A journal that cannot be read ends the call before anything
// is written, since the state of the last purge is then unknown.
Status PurgeArchiver::keep(std::string_view dropped) {
  const auto length = static_cast<size_t>(kind_.record_length);
  const std::string name = archive_name(kind_);
  std::vector<JournalLine> lines;
  if (Status s = read_journal(data_, lines); !s.is_ok()) return s;
  JournalLine cut_off;
  bool pending = false;
  for (const JournalLine& line : cut_off_purges(lines)) {
    if (line.file == kind_.data_name) {
      cut_off = line;
      pending = true;
    }
  }
  if (dropped.empty() && !pending) return Status::ok();
  if (Status s = data_.files().create_directories(data_.path(kArchiveFolder)); !s.is_ok()) {
    return s;
  }

  // Only the length of the archive is needed, and the records of a purge
  // cut off.
  std::uint64_t size = data_.length(name);
  std::string fresh(dropped);
  if (pending) {
    // The byte range the cut-off purge was to fill. With records of 100 bytes, first 5 and count
    // 2, it runs from 400 to 600: a size of 600 or more means the append finished, 401 to 599 that
    // it stopped part way, and 400 that it never began.
    const std::uint64_t start = static_cast<std::uint64_t>(cut_off.first - 1) * length;
    const std::uint64_t end = start + static_cast<std::uint64_t>(cut_off.count) * length;
    if (size >= end) {
      // The cut-off purge archived all its records. Those of them that are
      // still in the data file are dropped now again: they are there
      // already. Each archived record stands for one dropped record.
      RecordFile archive;
      if (Status s = data_.open(name, kind_.record_length, archive); !s.is_ok()) return s;
      std::vector<std::string> kept(static_cast<size_t>(cut_off.count));
      for (size_t k = 0; k < kept.size(); ++k) {
        if (Status s = archive.read(cut_off.first + static_cast<std::int64_t>(k), kept[k]);
            !s.is_ok()) {
          // The size measured above covers these records, so one that is not found counts as a
          // failed read.
          return s.is_not_found() ? Status::io_error("cannot read " + archive.path().string()) : s;
        }
      }
      // Each archived record may answer for only one dropped record. If two equal records are
      // dropped and one is archived, the first is matched and the second goes to `rest`.
      std::vector<bool> matched(kept.size(), false);
      std::string rest;
      for (size_t at = 0; at + length <= fresh.size(); at += length) {
        std::string_view record(fresh.data() + at, length);
        bool found = false;
        for (size_t k = 0; k < kept.size() && !found; ++k) {
          if (!matched[k] && kept[k] == record) matched[k] = found = true;
        }
        if (!found) rest.append(record);
      }
      fresh = std::move(rest);
      // File, first and count stay those of the PURGE line, which is how cut_off_purges pairs the
      // two; only the time is new.
      cut_off.kind = JournalLine::Kind::kDone;
      cut_off.when = when_;
      if (Status s = append_line(cut_off); !s.is_ok()) return s;
    } else if (size > start) {
      // The append was cut off part way; nothing of the data file went
      // then. The archive is taken back to what it held before.
      if (Status s = cut_back(name, start); !s.is_ok()) return s;
      // The first record number of the new purge is worked out from `size` below, so it must
      // follow the cut.
      size = start;
    }
  }
  // count_ is still 0 here, so done writes no line either.
  if (fresh.empty()) return Status::ok();

  // Bytes after the last whole record are no record of a purge.
  first_ = static_cast<std::int64_t>(size / length) + 1;
  // With records of 100 bytes and a size of 450, the new purge starts at record 5 and the archive
  // is cut to 400 bytes. Without the cut, the appended records would not start on a record
  // boundary.
  if (size % length != 0) {
    if (Status s = cut_back(name, size - size % length); !s.is_ok()) return s;
  }
  count_ = static_cast<std::int64_t>(fresh.size() / length);
  JournalLine line{
      JournalLine::Kind::kPurge, when_, std::string(kind_.data_name), first_, count_, ""};
  // The line must be durable before the append: if the run stops between the two, the next keep
  // finds the range in the journal and compares it with the archive's length.
  if (Status s = append_line(line); !s.is_ok()) return s;
  return append_durably(data_, name, fresh);
}

// count_ is set before keep writes its line and records, so this may follow only a keep that
// returned ok.
Status PurgeArchiver::done() {
  if (count_ == 0) return Status::ok();
  return append_line(
      {JournalLine::Kind::kDone, when_, std::string(kind_.data_name), first_, count_, ""});
}

std::string oldest_purge(const std::vector<JournalLine>& lines) {
  std::string oldest;
  for (const JournalLine& line : lines) {
    // Comparing the times as text gives their order, because they have fixed width and run from
    // year to second.
    if (line.kind == JournalLine::Kind::kPurge && (oldest.empty() || line.when < oldest)) {
      oldest = line.when;
    }
  }
  return oldest;
}

// The result points into `lines` and holds only while that vector exists unchanged.
const JournalLine* removed_line(const std::vector<JournalLine>& lines, std::string_view shown) {
  const JournalLine* found = nullptr;
  for (const JournalLine& line : lines) {
    if (line.kind == JournalLine::Kind::kRemoved && line.report == shown) found = &line;
  }
  return found;
}

namespace {

// The archive of one data file as it stands after the removal: the records
// that stay, and how many of those removed stood before each record.
struct Thinned {
  const FileDef* kind = nullptr;
  std::string bytes;
  // If records 1 and 2 of four go, the entries from [1] to [5] are 0, 1, 2, 2, 2. Subtracting the
  // entry from an old record number gives the new one: record 3 becomes 1.
  std::vector<std::int64_t> removed_before;  // [r]: removed records among 1..r-1
  std::int64_t removed = 0;
  std::int64_t left = 0;
};

Status thin_archive(const Directory& data, const FileDef& kind,
                    const std::vector<JournalLine>& lines, std::string_view before,
                    Thinned& thinned, std::vector<std::string>& reports) {
  std::string archive;
  if (Status s = data.read_whole(archive_name(kind), archive); !s.is_ok()) return s;
  const auto length = static_cast<size_t>(kind.record_length);
  const auto records = static_cast<std::int64_t>(archive.size() / length);
  thinned.kind = &kind;
  // Two entries more than records: index 0 is unused, and the last one serves a journal line that
  // starts just past the end of the archive.
  thinned.removed_before.assign(static_cast<size_t>(records) + 2, 0);
  for (std::int64_t r = 1; r <= records; ++r) {
    thinned.removed_before[static_cast<size_t>(r)] = thinned.removed;
    const std::string_view record =
        std::string_view(archive).substr(static_cast<size_t>(r - 1) * length, length);
    const std::string when = purged_when(lines, kind.data_name, r);
    // A purge made on the day `before` itself stays, as does a record that no PURGE line covers.
    if (!when.empty() && std::string_view(when).substr(0, 10) < before) {
      ++thinned.removed;
      // Compares addresses, so `kind` must be the registry's own object and not a copy. Only
      // response records name a report; a report with several of them is listed several times here
      // and reduced to one by the caller.
      if (&kind == &kResponseFile) {
        reports.push_back(compact_report_number(report_number_of(kind, record)));
      }
      continue;
    }
    thinned.bytes.append(record);
  }
  thinned.removed_before[static_cast<size_t>(records) + 1] = thinned.removed;
  // Bytes after the last whole record are no record of a purge: they stay.
  thinned.bytes.append(std::string_view(archive).substr(static_cast<size_t>(records) * length));
  thinned.left = records - thinned.removed;
  return Status::ok();
}

}  // namespace

// Everything is first worked out in memory: the thinned archives, then the journal renumbered to
// match them. Nothing of it is written before the commit at the end, so an error on the way leaves
// the archives as they were.
Status remove_purged_before(const Directory& data, std::string_view before, const ClockReading& now,
                            Retention& done) {
  done = Retention();
  bool finished = false;
  // Comes before the journal and the archives are read, so that they are read as this call leaves
  // them.
  if (Status s = finish_journal(data, &finished); !s.is_ok()) return s;
  std::vector<JournalLine> lines;
  if (Status s = read_journal(data, lines); !s.is_ok()) return s;
  // keep judges a cut-off purge by its record range and the archive's length. Removing records
  // would change both, so such a purge has to be settled first.
  if (std::vector<JournalLine> cut = cut_off_purges(lines); !cut.empty()) {
    return Status::invalid("the purge of " + cut.front().file + " of " + cut.front().when +
                           " was cut off; run firelog check --repair first");
  }
  std::vector<std::string> names;
  // Without the folder `names` stays empty, and the call ends ok with nothing removed.
  if (data.files().is_directory(data.path(kArchiveFolder))) {
    if (Status s = data.at(data.path(kArchiveFolder)).list(names); !s.is_ok()) return s;
  }
  std::vector<Thinned> archives;
  for (const std::string& name : names) {
    const std::string path = with_folder(name);
    // The journal lies in the same folder as the archives. What passes here is looked up and
    // dereferenced at once, so is_archive_file must accept only names that find_indexed_file
    // knows.
    if (path == kArchiveJournal || !is_archive_file(path)) continue;
    Thinned thinned;
    if (Status s =
            thin_archive(data, *find_indexed_file(name), lines, before, thinned, done.reports);
        !s.is_ok()) {
      return s;
    }
    // An archive that loses nothing is not rewritten, and its journal lines keep their numbers.
    if (thinned.removed > 0) archives.push_back(std::move(thinned));
  }
  if (archives.empty()) return Status::ok();

  auto thinned_of = [&](std::string_view file) -> const Thinned* {
    for (const Thinned& t : archives) {
      if (t.kind->data_name == file) return &t;
    }
    return nullptr;
  };
  // A purge of before the day goes with its records; the others are
  // renumbered to where their records stand now.
  auto gone = [&](const JournalLine& line) {
    return std::string_view(line.when).substr(0, 10) < before;
  };
  std::string journal;
  for (const JournalLine& line : lines) {
    const Thinned* thinned =
        line.kind == JournalLine::Kind::kPurge || line.kind == JournalLine::Kind::kDone
            ? thinned_of(line.file)
            : nullptr;
    // UNDELETE and REMOVED lines, and the lines of files that lost no records, are carried over
    // unchanged.
    if (!thinned) {
      journal += format_journal_line(line);
      continue;
    }
    if (line.kind == JournalLine::Kind::kDone) {
      // A DONE line goes with its PURGE line.
      const bool kept = std::any_of(lines.begin(), lines.end(), [&](const JournalLine& p) {
        // The PURGE line's day decides, not that of the DONE line, which may be later when another
        // run settled the purge. Judged by its own day, a DONE line could outlast its PURGE line.
        return p.kind == JournalLine::Kind::kPurge && same_purge(p, line) && !gone(p);
      });
      if (!kept) continue;
    } else if (gone(line)) {
      continue;
    }
    JournalLine moved = line;
    // A `first` beyond the end of the archive takes the last entry, the total removed. For a purge
    // starting at record 5 with two records removed before it, `first` becomes 3.
    const auto at =
        std::min<size_t>(static_cast<size_t>(line.first), thinned->removed_before.size() - 1);
    moved.first -= thinned->removed_before[at];
    journal += format_journal_line(moved);
  }
  const std::string when = timestamp_text(now);
  // Sorting brings equal reports together, as unique needs, so each report gets one REMOVED line
  // however many response records it lost.
  std::sort(done.reports.begin(), done.reports.end());
  done.reports.erase(std::unique(done.reports.begin(), done.reports.end()), done.reports.end());
  for (const std::string& report : done.reports) {
    JournalLine line;
    line.kind = JournalLine::Kind::kRemoved;
    line.when = when;
    line.report = report;
    line.before = std::string(before);
    journal += format_journal_line(line);
  }

  // Every archive and the journal are changed together or not at all.
  Journal changes;
  for (Thinned& thinned : archives) {
    done.files.push_back({archive_name(*thinned.kind), thinned.removed, thinned.left});
    // Moves the bytes out; after this only the kind and the counts of `thinned` may be used.
    changes.replace(archive_name(*thinned.kind), std::move(thinned.bytes));
  }
  // Belongs in the same commit as the archives, because the new record numbers fit only the
  // thinned files.
  changes.replace(kArchiveJournal, std::move(journal));
  // The removal is logged with it: one line for each archive, with the
  // records it still holds, appended once the archives are written.
  if (RecordAudit* log = audit_of(data)) {
    log->hold();
    for (const Retention::File& file : done.files) log->archive_cut(file.name, file.left);
    changes.audit(log->take_held());
  }
  // `done` is filled in before this commit, so its contents describe a removal only when the call
  // returns ok.
  return commit_journal(data, changes);
}

}  // namespace firelog
