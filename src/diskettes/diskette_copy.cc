/*
 * Copies data files to back-up diskettes and back, record by record. On a diskette, record 1 of
 * each part is a header with date, part number and a last-part mark, and the data follows from
 * record 2. The writer goes on to another diskette when its byte count or the drive says the
 * current one is full, and refuses diskettes whose contents must be kept. The reader gathers the
 * parts, in order and of one date, in a work file that takes the data file's name only when the
 * last part is in. Giving up at a prompt is no error Status, so callers ask for it separately.
 */
#include "diskettes/diskette_copy.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/common.h"
#include "records/audit_log.h"

namespace firelog::diskettes {
namespace {

// Records move in groups of this size, and the writer checks the room left once per group, not
// once per record.
constexpr int kBatch = 5;
constexpr std::chrono::milliseconds kRemarkPause{1000};

}  // namespace

DisketteWriter::DisketteWriter(DisketteSession& session, std::string_view heading, long date_number)
    : session_(session),
      heading_(heading),
      date_number_(date_number),
      left_(session.usable_capacity()) {}

// Gets the next diskette in and accepted; true means the caller may start the part on it. False
// always comes with given_up_ set, and with drive_full_ too when the clerk was not asked at all.
bool DisketteWriter::diskette_full(const CopiedFile* file, int part) {
  constexpr std::string_view kFull =
      "DISKETTE FULL.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY";
  // fresh_volume_ is set when a diskette is accepted and cleared once a record or a finished file
  // is on it. Still set here, it means that the new diskette could not take even one record, and
  // without this test the clerk would be asked for diskettes for ever.
  if (fresh_volume_) {
    // Another diskette would fare no better than this fresh one.
    drive_full_ = true;
    given_up_ = true;
    return false;
  }
  session_.show({{12, 9, kFull}});
  session_.next_volume();
  for (;;) {
    given_up_ = !session_.wait_for_enter(diskettes::kFootPause, true, true);
    if (given_up_) return false;
    const std::string refused = refusal(file, part);
    if (refused.empty()) {
      fresh_volume_ = true;
      return true;
    }
    session_.show({{12, 9, kFull}, {14, 9, refused}});
  }
}

// Returns the reason the diskette in the drive must not be written on, or an empty string when it
// may be. With no file given, only the kept_ files are looked for.
std::string DisketteWriter::refusal(const CopiedFile* file, int part) {
  // The part would be written over an earlier part of the same file of
  // this back-up (the diskette before put in again).
  if (const int earlier = file ? earlier_part_on_diskette(*file, part) : 0; earlier != 0) {
    return "THIS DISKETTE HOLDS PART" + printed_number(earlier) + "OF " + file->diskette_name +
           " - IT IS KEPT";
  }
  Drive& drive = session_.drive();
  // A file that is absent, shorter than one record or unreadable does not protect the diskette.
  // One with another date does, whatever its records are; one with this back-up's own date does
  // only if it holds a record found nowhere else.
  for (const CopiedFile& kept : kept_) {
    if (!drive.exists(kept.diskette_name) ||
        drive.length(kept.diskette_name) < static_cast<std::uint64_t>(kept.record_length)) {
      continue;
    }
    std::unique_ptr<DriveFile> in;
    std::string record;
    if (!drive.open(kept.diskette_name, kept.record_length, &in).is_ok() || !in->read(1, record)) {
      continue;
    }
    const long date = decode_backup_header(record).date_number;
    if (date != date_number_) {
      return "THIS DISKETTE HOLDS " + kept.diskette_name + " DATED " +
             slashed(date_of_number(date)) + " - IT IS KEPT";
    }
    if (holds_only_copy(*in)) {
      return "THIS DISKETTE HOLDS THE ONLY COPY OF HISTORY " + slashed(date_of_number(date)) +
             " - IT IS KEPT";
    }
  }
  return "";
}

// Looks up the report number, the first 8 characters of each record, through is_live_ and stops at
// the first one not live. The scan starts at record 2 because record 1 is the header. Without an
// is_live_ function the question cannot be asked and the answer is false.
bool DisketteWriter::holds_only_copy(DriveFile& in) {
  if (!is_live_) return false;
  constexpr size_t kReportNumberWidth = 8;
  const std::int64_t last = in.record_count();
  for (std::int64_t r = 2; r <= last; ++r) {
    std::string record;
    // A record that cannot be read may be of a report found nowhere else.
    if (!in.read(r, record)) return true;
    if (!is_live_(std::string_view(record).substr(0, kReportNumberWidth))) return true;
  }
  return false;
}

bool DisketteWriter::first_diskette_taken(const CopiedFile& file) {
  // Cleared before the first prompt, so the check is made once per writer and not again for later
  // files or parts.
  check_first_ = false;
  bool refused_once = false;
  for (std::string refused = refusal(nullptr, 0); !refused.empty(); refused = refusal(nullptr, 0)) {
    session_.show(
        {{12, 9, "INSERT ANOTHER DISKETTE AND PRESS 'ENTER' WHEN READY"}, {14, 9, refused}});
    refused_once = true;
    given_up_ = !session_.wait_for_enter(diskettes::kFootPause, true, true);
    if (given_up_) return false;
  }
  // The refusal was shown over the title screen, which is painted again only in that case.
  if (refused_once) session_.show_title(heading_, file.title);
  return true;
}

// Returns the number of the earlier part that writing here would destroy, or 0 for none.
int DisketteWriter::earlier_part_on_diskette(const CopiedFile& file, int part) {
  Drive& drive = session_.drive();
  // A numbered volume is known by its number; a removable one by the
  // header of the file on it.
  if (drive.volume() >= 1) {
    // part_volumes_ holds the volume of part p at index p - 1. With parts 1 and 2 on volumes 3 and
    // 4, finding volume 4 in the drive gives index 1, hence part 2.
    const auto at = std::find(part_volumes_.begin(), part_volumes_.end(), drive.volume());
    return at == part_volumes_.end() ? 0 : static_cast<int>(at - part_volumes_.begin()) + 1;
  }
  if (!drive.exists(file.diskette_name) ||
      drive.length(file.diskette_name) < static_cast<std::uint64_t>(file.record_length)) {
    return 0;
  }
  std::unique_ptr<DriveFile> in;
  std::string record;
  if (!drive.open(file.diskette_name, file.record_length, &in).is_ok() || !in->read(1, record)) {
    return 0;
  }
  const BackupHeader header = decode_backup_header(record);
  // Only a lower part of the same date counts. A file from another day, or the same part number
  // again, may be overwritten as far as this check goes.
  const bool earlier =
      header.date_number == date_number_ && header.part_number >= 1 && header.part_number < part;
  return earlier ? header.part_number : 0;
}

// Opens the part and writes its header, changing diskettes until one has room. An OK status may
// also mean that the clerk gave up, so callers test given_up_ before they use *out.
Status DisketteWriter::start_part(const CopiedFile& file, int part,
                                  std::unique_ptr<DriveFile>* out) {
  Drive& drive = session_.drive();
  if (check_first_ && !first_diskette_taken(file)) return Status::ok();
  for (;;) {
    // An older file of this name is removed first, so that none of its records can follow the new
    // ones if it was longer.
    if (Status s = drive.remove(file.diskette_name); !s.is_ok()) return s;
    if (Status s = drive.open(file.diskette_name, file.record_length, out); !s.is_ok()) return s;
    // Every part starts out marked as not the last. If the back-up is cut off, no part claims to
    // complete the file, and a restore goes on asking for the next one.
    Status s = (*out)->write(1, encode_backup_header({date_number_, part, false}));
    // Cutting the list to part - 1 entries before adding this one drops what an earlier file left:
    // for part 1 it becomes empty, then holds one volume.
    if (s.is_ok()) part_volumes_.resize(static_cast<size_t>(part - 1), 0);
    if (s.is_ok()) part_volumes_.push_back(drive.volume());
    if (!s.is_volume_full()) return s;
    // Not even the header found room: the part starts on the next diskette.
    out->reset();
    if (Status gone = drive.remove(file.diskette_name); !gone.is_ok()) return gone;
    if (!diskette_full(&file, part)) return Status::ok();
    session_.show_title(heading_, file.title);
    left_ = session_.usable_capacity();
  }
}

// Writes the whole file in as many parts as it needs. A file missing on disk still gets a
// header-only part, which restores as an empty file. OK is also returned when the clerk gives up,
// so the caller must ask given_up() before reporting success.
Status DisketteWriter::write(const CopiedFile& file) {
  const Directory& data = session_.machine().data();
  const double length = file.record_length;
  session_.show_title(heading_, file.title);
  count_ = 0;
  RecordFile source;
  if (data.exists(file.disk_name)) {
    if (Status s = data.open(file.disk_name, file.record_length, source); !s.is_ok()) return s;
  }
  const std::int64_t records = source.is_open() ? source.record_count() : 0;

  int part = 1;
  std::unique_ptr<DriveFile> out;
  if (Status s = start_part(file, part, &out); !s.is_ok() || given_up_) return s;
  // The header takes one record's room. left_ is a member because the next file goes on filling
  // the same diskette.
  left_ -= length;
  std::int64_t target = 2;
  std::int64_t next = 1;
  // A part just begun on a fresh diskette takes one batch whatever the
  // count says, so a capacity smaller than a batch still gets on.
  bool fresh = false;
  std::vector<std::string> batch;
  while (next <= records) {
    // The test is <= 0, so a batch that would fit exactly goes on the next diskette. With 100-byte
    // records and 1100 bytes usable, the header leaves 1000 and the first batch 500; the second
    // gives 500 - 500 = 0 and moves on.
    if (!fresh && left_ - kBatch * length <= 0) {
      // The part must be on the diskette before the clerk is told to take it out.
      if (Status s = out->sync(); !s.is_ok()) return s;
      if (!diskette_full(&file, part + 1)) return Status::ok();
      session_.show_title(heading_, file.title);
      if (Status s = start_part(file, ++part, &out); !s.is_ok() || given_up_) return s;
      target = 2;
      left_ = session_.usable_capacity() - length;
      fresh = true;
      continue;
    }
    batch.clear();
    while (batch.size() < kBatch && next <= records) {
      std::string record;
      if (Status s = source.read(next, record); !s.is_ok()) {
        // The record count was taken beforehand, so a record not found below it is a read failure,
        // not the end of the file.
        return s.is_not_found() ? Status::io_error("cannot read record " + std::to_string(next) +
                                                   " of " + file.disk_name)
                                : s;
      }
      ++next;
      batch.push_back(std::move(record));
      session_.show_count(++count_);
    }
    for (size_t i = 0; i < batch.size();) {
      Status s = out->write(target, batch[i]);
      if (s.is_volume_full()) {
        // The diskette is full before the count said so: the records not
        // written go on the next one.
        if (Status synced = out->sync(); !synced.is_ok()) return synced;
        if (!diskette_full(&file, part + 1)) return Status::ok();
        session_.show_title(heading_, file.title);
        session_.show_count(count_);
        if (Status p = start_part(file, ++part, &out); !p.is_ok() || given_up_) return p;
        target = 2;
        left_ = session_.usable_capacity() - length;
        // i is not advanced, so the record that failed is written again. If the fourth of five
        // finds no room, three stay on the old diskette and the fourth becomes record 2 of the new
        // part.
        continue;
      }
      if (!s.is_ok()) return s;
      fresh_volume_ = false;
      ++target;
      ++i;
    }
    fresh = false;
    // The full batch is deducted even if some of it went on the diskette before, so the count then
    // errs towards changing early.
    if (batch.size() == kBatch) left_ -= kBatch * length;
  }
  // Only now, with every record written, is the header of the final part replaced by one marked
  // last.
  if (Status s = out->write(1, encode_backup_header({date_number_, part, true})); !s.is_ok()) {
    return s;
  }
  fresh_volume_ = false;
  return out->sync();
}

// Writes a file of one record, with no back-up header added: the caller's record is record 1. As
// in write(), OK may mean given up.
Status DisketteWriter::write_single(const CopiedFile& file, std::string_view record,
                                    int next_capacity_less) {
  Drive& drive = session_.drive();
  session_.show_title(heading_, file.title);
  if (left_ - file.record_length <= 0) {
    if (!diskette_full()) return Status::ok();
    session_.show_title(heading_, file.title);
    left_ = session_.usable_capacity() - next_capacity_less;
  }
  for (;;) {
    std::unique_ptr<DriveFile> out;
    if (Status s = drive.remove(file.diskette_name); !s.is_ok()) return s;
    if (Status s = drive.open(file.diskette_name, file.record_length, &out); !s.is_ok()) return s;
    Status s = out->write(1, record);
    if (s.is_ok()) {
      fresh_volume_ = false;
      return out->sync();
    }
    if (!s.is_volume_full()) return s;
    out.reset();
    if (Status gone = drive.remove(file.diskette_name); !gone.is_ok()) return gone;
    if (!diskette_full()) return Status::ok();
    session_.show_title(heading_, file.title);
    left_ = session_.usable_capacity() - next_capacity_less;
  }
}

// True leaves the file open in *out with its header decoded. A false answer can still have
// overwritten *header, so callers keep the date they expect elsewhere.
bool DisketteReader::header_of(const CopiedFile& file, BackupHeader* header,
                               std::unique_ptr<DriveFile>* out) {
  Drive& drive = session_.drive();
  if (!drive.exists(file.diskette_name) ||
      drive.length(file.diskette_name) < static_cast<std::uint64_t>(file.record_length)) {
    return false;
  }
  std::string record;
  if (!drive.open(file.diskette_name, file.record_length, out).is_ok() ||
      !(*out)->read(1, record)) {
    out->reset();
    return false;
  }
  *header = decode_backup_header(record);
  // A date that is no MMDDYY (month 12 at most) is no header written by a
  // back-up: the file of that name is not one of ours.
  constexpr long kLastDateNumber = 123199;
  if (header->date_number < 0 || header->date_number > kLastDateNumber) {
    out->reset();
    return false;
  }
  return true;
}

// True when the clerk presses Enter to try again, false when the restore is given up.
bool DisketteReader::wrong_diskette(std::initializer_list<ScreenEntry> lines) {
  session_.show(lines);
  return session_.wait_for_enter(diskettes::kReadingPause, true, true);
}

// Checks the first part before touching the disk, then copies part after part to the work file.
// Until the rename, the data file stays as it was, whether the copy fails or is given up.
ReadEnd DisketteReader::read(const CopiedFile& file) {
  if (title_first_) {
    session_.show_title(heading_, file.title);
  } else {
    show_please_wait(session_.console());
  }
  count_ = 0;
  BackupHeader header;
  std::unique_ptr<DriveFile> in;
  // A first part missing or wrong: the restore starts again from the first
  // file, unless F1 gives it up.
  if (!header_of(file, &header, &in)) {
    return wrong_diskette({{9, 14, kNotOnThisDiskette}, {13, 12, kInsertCorrect}})
               ? ReadEnd::kRestart
               : ReadEnd::kGivenUp;
  }
  if (header.part_number != 1) {
    return wrong_diskette(
               {{9, 12,
                 "WRONG DISKETTE - THIS IS DISKETTE NUMBER " + printed_number(header.part_number)},
                {11, 12, "EXPECTING DISKETTE NUMBER " + printed_number(1)},
                {13, 12, kInsertCorrect}})
               ? ReadEnd::kRestart
               : ReadEnd::kGivenUp;
  }
  if (ask_date_) {
    Console& console = session_.console();
    static constexpr ScreenEntry kCreatedOn = {14, 23, "THIS BACK-UP WAS CREATED ON "};
    static constexpr ScreenEntry kCorrectDiskette = {15, 23,
                                                     "IS THIS THE CORRECT DISKETTE? (Y/N) _"};
    static constexpr EntryField kAnswer = code_field(15, 59, 1);
    write_at(console, kCreatedOn.row, kCreatedOn.column,
             std::string(kCreatedOn.text) + date_of_number(header.date_number).text());
    write_at(console, kCorrectDiskette);
    std::string answer;
    while (answer != "Y" && answer != "N") {
      answer = session_.editors().edit_text(kAnswer, "");
      if (session_.editors().exit_code != FieldExit::kAccepted) answer.clear();
    }
    if (answer == "N") return ReadEnd::kGivenUp;
    // Once confirmed, the date is not asked again for the files that follow, unless the caller
    // turns the question back on.
    ask_date_ = false;
  }
  const long date = header.date_number;
  date_ = date;
  session_.show_title(heading_, file.title);

  const Directory& data = session_.machine().data();
  const std::string work = restore_work_name(file.disk_name);
  RecordFile to;
  // copy_records appends, so records left in the work file by an earlier run would end up in front
  // of the restored ones.
  if (Status s = data.remove(work); !s.is_ok()) {
    status_ = s;
    return ReadEnd::kFailed;
  }
  if (Status s = to.open(data.files(), data.path(work), file.record_length); !s.is_ok()) {
    status_ = s;
    return ReadEnd::kFailed;
  }
  for (int part = 1;;) {
    if (!copy_records(file, *in, to)) {
      to.close();
      (void)data.remove(work).is_ok();
      return ReadEnd::kFailed;
    }
    if (header.last_part) break;
    // The file is closed before the clerk changes the diskette under it.
    in.reset();
    if (!next_part(file, ++part, date, &in, &header)) {
      to.close();
      (void)data.remove(work).is_ok();
      return ReadEnd::kGivenUp;
    }
  }
  in.reset();
  // Synced before the rename, so the data file's name is never given to contents not yet written
  // out.
  status_ = to.sync();
  to.close();
  // The work file is left for the caller to put in place, and the audit entry is then the caller's
  // as well.
  if (status_.is_ok() && leave_in_work_) return ReadEnd::kDone;
  if (status_.is_ok()) status_ = data.rename(work, file.disk_name);
  if (status_.is_ok()) log_restore(data, file);
  if (!status_.is_ok()) {
    (void)data.remove(work).is_ok();
    return ReadEnd::kFailed;
  }
  return ReadEnd::kDone;
}

Status DisketteReader::put_in_place(const CopiedFile& file) {
  const Directory& data = session_.machine().data();
  if (Status s = data.rename(restore_work_name(file.disk_name), file.disk_name); !s.is_ok()) {
    return s;
  }
  log_restore(data, file);
  return Status::ok();
}

// Takes the record count from the length of the file under its final name, so it must run after
// the rename.
void DisketteReader::log_restore(const Directory& data, const CopiedFile& file) const {
  const FileDef* kind = find_file(file.disk_name);
  RecordAudit* log = audit_of(data);
  if (!log || !kind || !audited(*kind)) return;
  const auto records = static_cast<std::int64_t>(data.length(file.disk_name) /
                                                 static_cast<std::uint64_t>(file.record_length));
  log->file_written(file.disk_name, AuditKind::kRestore, records);
}

bool DisketteReader::copy_records(const CopiedFile& file, DriveFile& from, RecordFile& to) {
  // A diskette file cut short (a copy stopped, a damaged diskette) would
  // lose its last record without a word; it is refused instead.
  if (from.length() % static_cast<std::uint64_t>(file.record_length) != 0) {
    status_ = Status::corruption(file.diskette_name + " on the diskette ends in part of a record");
    return false;
  }
  // Record 1 is the header and is skipped. A part of 301 records adds 300, and record 2 of the
  // next part becomes record 301 of the work file. A header-only part adds nothing and succeeds.
  const std::int64_t last = from.record_count();
  std::vector<std::string> batch;
  for (std::int64_t next = 2; next <= last;) {
    batch.clear();
    while (batch.size() < kBatch && next <= last) {
      std::string record;
      if (!from.read(next, record)) {
        status_ = Status::io_error("cannot read " + file.diskette_name + " on the diskette");
        return false;
      }
      ++next;
      batch.push_back(std::move(record));
      session_.show_count(++count_);
    }
    for (const std::string& record : batch) {
      status_ = to.write(to.record_count() + 1, record);
      if (!status_.is_ok()) return false;
    }
  }
  return true;
}

// Asks until the diskette holds the wanted part with the first part's date, or the clerk gives up.
// A diskette with no usable header is prompted for again without counting as a wrong try.
bool DisketteReader::next_part(const CopiedFile& file, int part, long date,
                               std::unique_ptr<DriveFile>* in, BackupHeader* header) {
  session_.show({{12, 9, "END OF DISKETTE.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}});
  session_.next_volume();
  if (!session_.wait_for_enter(diskettes::kNextDiskettePause, true, true)) return false;
  int tries = 0;
  int remark = 0;
  for (;;) {
    if (!header_of(file, header, in)) {
      session_.show({{9, 14, kNotOnThisDiskette}});
      if (!session_.wait_for_enter(diskettes::kNextDiskettePause, true, true)) return false;
      continue;
    }
    if (header->part_number == part && header->date_number == date) break;
    in->reset();
    bool go_on = true;
    // The first wrong diskette gets the exact reason, the part number before the date; later ones
    // get only a remark.
    if (tries == 0) {
      if (header->part_number != part) {
        go_on = wrong_diskette(
            {{9, 11,
              "WRONG DISKETTE - THIS IS DISKETTE NUMBER " + printed_number(header->part_number)},
             {11, 11, "EXPECTING DISKETTE NUMBER " + printed_number(part)},
             {13, 11, kInsertCorrect}});
      } else {
        go_on =
            wrong_diskette({{9, 11,
                             "WRONG DISKETTE - THIS DISKETTE IS DATED: " +
                                 slashed(date_of_number(header->date_number))},
                            {11, 11, "EXPECTING DISKETTE DATED: " + slashed(date_of_number(date))},
                            {13, 11, kInsertCorrect}});
      }
      tries = 1;
    } else if (tries == 1) {
      go_on = wrong_diskette({{12, 22, "STILL NOT THE RIGHT ONE - TRY AGAIN!!"}});
      tries = 2;
      remark = 2;
    } else {
      go_on = wrong_diskette(
          {{12, 10, "IF YOU DON'T GET IT RIGHT THIS TIME,  I'M TELLING YOUR BOSS!!"}});
      remark = 3;
    }
    if (!go_on) return false;
  }
  // One wrong diskette earns no closing remark, two earn the thanks, and three or more the joke.
  if (remark == 2) session_.show({{12, 24, "THANKS - I KNEW YOU COULD DO IT!!"}});
  if (remark == 3) session_.show({{12, 20, "I WOULDN'T TELL YOUR BOSS - ONLY JOKING!!"}});
  if (remark != 0) session_.console().pause(kRemarkPause);
  // The prompts replaced the copying screen, so the title and the running count, which goes on
  // across parts, are shown again.
  session_.show_title(heading_, file.title);
  session_.show_count(count_);
  return true;
}

}  // namespace firelog::diskettes
