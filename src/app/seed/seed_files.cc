#include "app/seed/seed_files.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "records/indexed_file.h"
#include "records/sort.h"

namespace firelog::seed {
namespace {

// Reports a run holds, give or take the exposure of its last call: enough
// that each write to a data file is a large one, few enough that a run's
// records and bytes stay in the cache of the core that makes them. Towards
// the end runs get smaller, down to the least, so that little is left to
// make once the first pass is through.
constexpr std::int64_t kReportsPerRun = 256;
constexpr std::int64_t kLeastReportsPerRun = 16;

// Index entries a worker merges at a time at the end.
constexpr std::size_t kEntriesPerPiece = 16384;

// A data file is made durable each time this many bytes have been written
// to it since, so that the disk takes the data while the reports are made
// and making the whole file durable at the end waits only for the rest.
constexpr std::uint64_t kBytesBetweenSyncs = std::uint64_t{4} << 20;

// The name a file is written under until it is complete, as a whole file
// is written beside the one it replaces.
std::string unnamed(std::string_view name) { return std::string(name) + ".new"; }
std::string unnamed(const FileDef& kind) { return unnamed(kind.data_name); }
std::string unnamed(const IndexDef& index) { return unnamed(index.name); }

ReportCounts counts_of(const ReportRecords& r) {
  return {static_cast<std::int64_t>(r.incidents.size()),
          static_cast<std::int64_t>(r.modules.size()),
          static_cast<std::int64_t>(r.narratives.size()),
          static_cast<std::int64_t>(r.blocks.size()),
          static_cast<std::int64_t>(r.responses.size()),
          static_cast<std::int64_t>(r.attendance.size()),
          static_cast<std::int64_t>(r.patients.size())};
}

// The record's bytes at the file's record length, blank-filled or cut.
void append_record(std::string_view encoded, std::size_t length, std::string& out) {
  const std::string_view kept = encoded.substr(0, length);
  out.append(kept);
  out.append(length - kept.size(), ' ');
}

// Each index's entry for each record of `bytes`, record `first` onwards,
// in order.
void append_entries(const FileDef& kind, std::string_view bytes, std::int64_t first,
                    std::string* entries) {
  const std::size_t length = static_cast<std::size_t>(kind.record_length);
  for (const IndexDef& index : kind.indexes) {
    std::string& out = *entries++;
    std::int64_t number = first;
    for (std::size_t at = 0; at < bytes.size(); at += length, ++number) {
      append_key(index, bytes.substr(at, length), out);
      append_record_number(number, out);
      out.append(kUnwrittenEntryBytes, ' ');
    }
    if (!records_in_order(out, index.entry_length)) sort_records(out, index.entry_length, 1);
  }
}

// Where each file's indexes start among the indexes of all kReportKinds.
std::array<std::size_t, kReportKinds.size() + 1> first_indexes() {
  std::array<std::size_t, kReportKinds.size() + 1> first{};
  for (std::size_t f = 0; f < kReportKinds.size(); ++f) {
    first[f + 1] = first[f] + kReportKinds[f]->indexes.size();
  }
  return first;
}

// A run of calls as the first pass went through them.
struct Run {
  std::size_t sequence = 0;  // among the runs
  CallStart start;
  std::int64_t end = 0;  // reports made once the run is made
  ReportCounts first{};  // the number of each file's first record of the run
  ReportCounts count{};  // and the records of each file it makes
};

class ReportFiles {
 public:
  ReportFiles(const Directory& dir, std::int64_t reports, CallPeriod period, Workers& workers)
      : dir_(dir),
        reports_(reports),
        period_(period),
        workers_(workers),
        files_at_once_(dir.files().writes_files_at_once()) {}
  ~ReportFiles() {
    workers_.wait();
    if (named_) return;
    for (std::size_t f = 0; f < kReportKinds.size(); ++f) {
      files_[f].reset();
      (void)dir_.remove(unnamed(*kReportKinds[f]));
      for (const IndexDef& index : kReportKinds[f]->indexes) (void)dir_.remove(unnamed(index));
    }
  }
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

  Status open() {
    for (std::size_t f = 0; f < kReportKinds.size(); ++f) {
      const std::string name = unnamed(*kReportKinds[f]);
      // What a run cut short left under the name goes first.
      Status status = dir_.remove(name);
      if (status.is_ok()) status = dir_.files().open(dir_.path(name), files_[f]);
      if (!status.is_ok()) return status;
    }
    return Status::ok();
  }

  // Runs `work`, which writes files of its own, on a worker.
  void write_other(const std::function<Status()>& work) {
    workers_.run([this, &work] {
      Status status = Status::ok();
      {
        const std::unique_lock<std::mutex> lock = lock_other();
        status = work();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure_.is_ok() && !status.is_ok()) failure_ = status;
    });
  }

  // Hands the run to a worker.
  void write_run(Run run) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      run.sequence = entries_.size();
      entries_.emplace_back();
    }
    workers_.run([this, run] { write(run); });
  }

  // Whether a write has failed: the runs still to come are not written.
  bool failed() { return !failure().is_ok(); }

  // Waits for every run; then makes the data files durable and merges the
  // indexes and writes them beside their names, all at once on the
  // workers; then gives every file its name, the data files first.
  Status finish();

 private:
  // What a worker makes a run with, kept from one run to the next.
  struct Scratch {
    Scratch(std::int64_t reports, CallPeriod period) : maker(reports, period) {}
    ReportMaker maker;
    ReportRecords records;
    std::string bytes;
  };

  std::unique_ptr<Scratch> take_scratch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (scratch_.empty()) return std::make_unique<Scratch>(reports_, period_);
    std::unique_ptr<Scratch> scratch = std::move(scratch_.back());
    scratch_.pop_back();
    return scratch;
  }

  Status failure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

  // The workers write at once: the machine's file system takes writes to
  // different files at the same time, each file's one at a time; another
  // (one held in memory, for tests) takes one call at a time of any kind.
  // The lock for writing file f of kReportKinds, which also guards what is
  // kept about it; and the lock for writing any other file.
  std::unique_lock<std::mutex> lock_file(std::size_t f) {
    return std::unique_lock<std::mutex>(files_at_once_ ? file_mutexes_[f] : write_mutex_);
  }
  std::unique_lock<std::mutex> lock_other() {
    return files_at_once_ ? std::unique_lock<std::mutex>()
                          : std::unique_lock<std::mutex>(write_mutex_);
  }

  void write(const Run& run);
  Status put(std::size_t f, const Run& run, std::string_view bytes);
  Status write_index(const IndexDef& index, std::string_view entries);

  Directory dir_;
  std::int64_t reports_;
  CallPeriod period_;
  Workers& workers_;
  std::array<std::unique_ptr<OpenFile>, kReportKinds.size()> files_;
  bool named_ = false;  // the data files and their indexes have their names

  std::mutex mutex_;  // guards what follows
  std::vector<std::unique_ptr<Scratch>> scratch_;
  // The index entries of each run, in the order of the runs: for each
  // index of each file (first_indexes()).
  std::vector<std::vector<std::string>> entries_;
  Status failure_ = Status::ok();

  const bool files_at_once_;
  std::mutex write_mutex_;
  std::array<std::mutex, kReportKinds.size()> file_mutexes_;
  // Guarded by lock_file(f), for file f:
  std::array<std::uint64_t, kReportKinds.size()> unsynced_{};  // bytes written since a sync
  std::array<bool, kReportKinds.size()> syncing_{};
};

void ReportFiles::write(const Run& run) {
  if (!failure().is_ok()) return;
  std::unique_ptr<Scratch> scratch = take_scratch();
  ReportRecords& records = scratch->records;
  records.clear();
  for (CallStart at = run.start; at.made < run.end;) at = scratch->maker.make_call(at, records);

  static const std::array<std::size_t, kReportKinds.size() + 1> kFirstIndex = first_indexes();
  std::vector<std::string> entries(kFirstIndex.back());
  Status status = counts_of(records) == run.count
                      ? Status::ok()
                      : Status::invalid("the reports of a run came out otherwise when made again");
  auto encode = [&](std::size_t f, const auto& made, auto encoder) {
    if (!status.is_ok() || made.empty()) return;
    const std::size_t length = static_cast<std::size_t>(kReportKinds[f]->record_length);
    std::string& bytes = scratch->bytes;
    bytes.clear();
    for (const auto& record : made) append_record(encoder(record), length, bytes);
    append_entries(*kReportKinds[f], bytes, run.first[f], &entries[kFirstIndex[f]]);
    status = put(f, run, bytes);
  };
  encode(0, records.incidents, encode_incident);
  encode(1, records.modules, encode_incident_module);
  encode(2, records.narratives, encode_narrative);
  encode(3, records.blocks, encode_incident_block);
  encode(4, records.responses, ResponseCodec::encode);
  encode(5, records.attendance, AttendanceCodec::encode);
  encode(6, records.patients, EmsCodec::encode);

  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_.is_ok() && !status.is_ok()) failure_ = status;
  entries_[run.sequence] = std::move(entries);
  scratch_.push_back(std::move(scratch));
}

// Writes the run's records of file f.
Status ReportFiles::put(std::size_t f, const Run& run, std::string_view bytes) {
  const std::uint64_t offset = static_cast<std::uint64_t>(run.first[f] - 1) *
                               static_cast<std::uint64_t>(kReportKinds[f]->record_length);
  bool sync = false;
  Status status = Status::ok();
  {
    const std::unique_lock<std::mutex> lock = lock_file(f);
    status = files_[f]->write_at(offset, bytes);
    unsynced_[f] += bytes.size();
    if (unsynced_[f] >= kBytesBetweenSyncs && !syncing_[f]) {
      sync = true;
      syncing_[f] = true;
      unsynced_[f] = 0;
    }
  }
  if (!sync) return status;
  // Outside the lock: the other workers write on meanwhile.
  if (status.is_ok()) status = files_[f]->sync();
  const std::unique_lock<std::mutex> lock = lock_file(f);
  syncing_[f] = false;
  return status;
}

// The entries of an index written beside it and made durable.
Status ReportFiles::write_index(const IndexDef& index, std::string_view entries) {
  std::unique_ptr<OpenFile> file;
  Status status = Status::ok();
  {
    const std::unique_lock<std::mutex> lock = lock_other();
    const std::string name = unnamed(index);
    status = dir_.remove(name);
    if (status.is_ok()) status = dir_.files().open(dir_.path(name), file);
    if (status.is_ok()) status = file->write_at(0, entries);
  }
  return status.is_ok() ? file->sync() : status;
}

Status ReportFiles::finish() {
  workers_.wait();
  if (Status s = failure(); !s.is_ok()) return s;
  std::vector<const IndexDef*> indexes;
  for (const FileDef* kind : kReportKinds) {
    for (const IndexDef& index : kind->indexes) indexes.push_back(&index);
  }
  // All at once on the workers: the data files made durable, each index
  // merged from the runs' entries and written beside its name, what the
  // workers made the runs with freed. The last index is written whole once
  // everything else has its name: that makes the names durable too.
  const std::size_t last = indexes.size() - 1;
  std::vector<Status> done(kReportKinds.size() + indexes.size());
  for (std::size_t f = 0; f < kReportKinds.size(); ++f) {
    workers_.run([this, f, &done] { done[f] = files_[f]->sync(); });
  }
  std::vector<std::unique_ptr<RunMerge>> merges;
  // Each index's bytes, left unset until merged into.
  std::vector<std::unique_ptr<char[]>> contents(indexes.size());
  std::vector<std::atomic<std::size_t>> unmerged(indexes.size());
  for (std::size_t k = 0; k < indexes.size(); ++k) {
    const std::size_t length = static_cast<std::size_t>(indexes[k]->entry_length);
    std::vector<std::string_view> runs;
    for (const std::vector<std::string>& run : entries_) runs.push_back(run[k]);
    std::size_t entries = 0;
    for (std::string_view run : runs) entries += run.size() / length;
    merges.push_back(std::make_unique<RunMerge>(std::move(runs), length,
                                                threads_for(entries, kEntriesPerPiece)));
    const RunMerge& merge = *merges.back();
    contents[k].reset(new char[merge.size()]);
    unmerged[k] = merge.pieces();
    for (std::size_t p = 0; p < merge.pieces(); ++p) {
      workers_.run([this, k, p, last, &merge, &indexes, &contents, &unmerged, &done] {
        merge.merge_piece(p, contents[k].get());
        if (--unmerged[k] == 0 && k != last) {
          done[kReportKinds.size() + k] =
              write_index(*indexes[k], std::string_view(contents[k].get(), merge.size()));
        }
      });
    }
  }
  for (std::unique_ptr<Scratch>& scratch : scratch_) {
    workers_.run([gone = scratch.release()] { delete gone; });
  }
  scratch_.clear();
  workers_.wait();
  for (std::unique_ptr<OpenFile>& file : files_) file.reset();
  for (const Status& status : done) {
    if (!status.is_ok()) return status;
  }
  for (const FileDef* kind : kReportKinds) {
    if (Status s = dir_.rename(unnamed(*kind), kind->data_name); !s.is_ok()) return s;
  }
  for (std::size_t k = 0; k < last; ++k) {
    if (Status s = dir_.rename(unnamed(*indexes[k]), indexes[k]->name); !s.is_ok()) return s;
  }
  named_ = true;
  return dir_.write_all(indexes[last]->name,
                        std::string_view(contents[last].get(), merges[last]->size()));
}

}  // namespace

RunMerge::RunMerge(std::vector<std::string_view> runs, std::size_t length, std::size_t pieces)
    : runs_(std::move(runs)), length_(length) {
  for (std::string_view run : runs_) entries_ += run.size() / length_;
  // The bounds of the pieces: entries of a sample of each run, in order.
  std::vector<std::string_view> sample;
  for (std::string_view run : runs_) {
    const std::size_t count = run.size() / length_;
    for (std::size_t k = 1; k < kSamplesPerRun && count > 0; ++k) {
      sample.push_back(run.substr(k * count / kSamplesPerRun * length_, length_));
    }
  }
  std::sort(sample.begin(), sample.end());
  pieces = std::clamp<std::size_t>(pieces, 1, sample.size() + 1);
  cuts_.push_back(std::vector<std::size_t>(runs_.size(), 0));
  for (std::size_t p = 1; p < pieces; ++p) {
    const std::string_view bound = sample[p * sample.size() / pieces];
    std::vector<std::size_t> cut;
    for (std::string_view run : runs_) cut.push_back(before(run, bound));
    cuts_.push_back(std::move(cut));
  }
  std::vector<std::size_t> ends;
  for (std::string_view run : runs_) ends.push_back(run.size() / length_);
  cuts_.push_back(std::move(ends));
}

void RunMerge::merge_piece(std::size_t p, char* out) const {
  std::size_t at = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) at += cuts_[p][r];
  out += at * length_;
  // The next entry of each run, the least first.
  using Next = std::pair<const char*, const char*>;  // next entry, end of the piece
  auto later = [this](const Next& a, const Next& b) {
    return std::memcmp(a.first, b.first, length_) > 0;
  };
  std::vector<Next> heap;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const char* begin = runs_[r].data() + cuts_[p][r] * length_;
    const char* end = runs_[r].data() + cuts_[p + 1][r] * length_;
    if (begin < end) heap.emplace_back(begin, end);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    Next& least = heap.back();
    std::memcpy(out, least.first, length_);
    out += length_;
    least.first += length_;
    if (least.first == least.second) {
      heap.pop_back();
    } else {
      std::push_heap(heap.begin(), heap.end(), later);
    }
  }
}

std::size_t RunMerge::before(std::string_view run, std::string_view bound) const {
  std::size_t low = 0, high = run.size() / length_;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (run.substr(middle * length_, length_) < bound) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

Status write_report_files(const Directory& dir, std::int64_t reports, std::uint64_t seed,
                          CallPeriod period, Workers& workers,
                          const std::function<Status()>& meanwhile, ReportCounts& records) {
  ReportFiles files(dir, reports, period, workers);
  if (Status s = files.open(); !s.is_ok()) return s;
  files.write_other(meanwhile);
  // The first pass: the calls made one after another into records that are
  // only counted, used again at once so that they stay in the cache.
  ReportMaker maker(reports, period);
  ReportRecords made;
  made.only_count();
  ReportCounts written{};
  CallStart at;
  at.random = seed;
  const std::int64_t sharing = static_cast<std::int64_t>(workers.size()) + 1;
  while (at.made < reports && !files.failed()) {
    const std::int64_t size =
        std::clamp((reports - at.made) / sharing, kLeastReportsPerRun, kReportsPerRun);
    Run run;
    run.start = at;
    run.first = written;
    for (std::int64_t& first : run.first) ++first;
    while (at.made < reports && at.made - run.start.made < size) {
      made.clear();
      at = maker.make_call(at, made);
      const ReportCounts counts = counts_of(made);
      for (std::size_t f = 0; f < counts.size(); ++f) run.count[f] += counts[f];
    }
    run.end = at.made;
    for (std::size_t f = 0; f < written.size(); ++f) written[f] += run.count[f];
    files.write_run(run);
  }
  Status status = files.finish();
  if (status.is_ok()) records = written;
  return status;
}

}  // namespace firelog::seed
