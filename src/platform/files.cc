/*
 * Supplies the default behaviour of a file system in terms of its few required calls, and builds
 * three layers on top: whole files written in a stream, files of fixed-length records, and a
 * directory addressed by file name. A streamed file normally gathers its bytes in a work file that
 * takes the real name only at commit, so a run that breaks off leaves the old content standing.
 * Directory turns names into paths under its root, and its opens, reads and writes refuse a folder
 * that is a link before they reach the file system. Failures travel upward as Status values.
 */
#include "platform/files.h"

#include <cstring>

namespace firelog {

Status FileSystem::read_whole(const std::filesystem::path& path, WholeFile& out) const {
  std::string text;
  Status status = read_whole(path, text);
  out = WholeFile(status.is_ok() ? text.size() : 0);
  // memcpy needs valid pointers even for a count of zero, and a buffer of no bytes need not have
  // one.
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
  return status;
}

// Compares spelling alone and asks no disk, so two links to one directory count as different here.
// "data/./x/" and "data/x" both become "data/x"; an empty path counts as "."; a lone "/" is kept
// by the size test.
bool FileSystem::same_place(const std::filesystem::path& a, const std::filesystem::path& b) const {
  auto spelling = [](const std::filesystem::path& p) {
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return text.empty() ? std::string(".") : text;
  };
  return spelling(a) == spelling(b);
}

Status FileSystem::read_piece(const std::filesystem::path& path, std::uint64_t offset, size_t size,
                              std::string& out) const {
  std::string text;
  Status status = read_whole(path, text);
  out.clear();
  // The offset test comes first because substr throws when it starts past the end; the size needs
  // no test, as substr cuts it. Of a 10-byte file, offset 8 and size 5 give 2 bytes, and offset 10
  // gives none with an ok status.
  if (status.is_ok() && offset < text.size()) out = text.substr(offset, size);
  return status;
}

std::string_view kind_text(PathKind kind) {
  switch (kind) {
    case PathKind::kNone:
      return "nothing";
    case PathKind::kFile:
      return "a file";
    case PathKind::kDirectory:
      return "a directory";
    case PathKind::kLink:
      return "a link";
    case PathKind::kSpecial:
      return "a FIFO, device or socket";
  }
  // Reached only by a value outside the enumerators.
  return "nothing";
}

// Can answer only file, directory or nothing. A file system that has links or special files must
// override it, or folder_check and StreamedFile::open_output will not notice them.
PathKind FileSystem::kind_of(const std::filesystem::path& path) const {
  if (exists(path)) return PathKind::kFile;
  if (is_directory(path)) return PathKind::kDirectory;
  return PathKind::kNone;
}

Status FileSystem::open_output(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) {
  return open(path, file);
}

Status FileSystem::check_output(const std::filesystem::path& path) {
  // Noted before the open, which creates a missing file and so would hide whether one was there.
  const bool there = kind_of(path) != PathKind::kNone;
  std::unique_ptr<OpenFile> file;
  if (Status s = open_output(path, file); !s.is_ok()) return s;
  file.reset();
  // Only a file this check made is removed, after it is closed; a removal that fails becomes the
  // answer.
  return there ? Status::ok() : remove(path);
}

Status FileSystem::write_output(const std::filesystem::path& path, std::string_view bytes) {
  return write_whole(path, bytes);
}

Status FileSystem::append_output(const std::filesystem::path& path, std::string_view bytes) {
  return append(path, bytes);
}

Status FileSystem::read_input(const std::filesystem::path& path, std::string& out,
                              std::uint64_t limit) const {
  if (Status s = read_whole(path, out); !s.is_ok()) return s;
  // The limit itself is allowed: with a limit of 100, 100 bytes pass and 101 are refused with
  // `out` emptied.
  if (out.size() > limit) {
    out.clear();
    return Status::invalid(path.string() + " is longer than " + std::to_string(limit) + " bytes");
  }
  return Status::ok();
}

Status FileSystem::append_alone(const std::filesystem::path& path, std::string_view bytes) {
  std::unique_ptr<DirectoryLease> alone;
  // A bare file name has no parent path; its directory is the current one.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  if (Status s = lock_changes(dir, true, alone); !s.is_ok()) return s;
  // The lease is a local, so the change lock is given up only after the append has finished.
  return append(path, bytes);
}

Status FileSystem::view_whole(const std::filesystem::path& path, FileView& out) const {
  WholeFile bytes;
  Status status = read_whole(path, bytes);
  out = FileView(std::move(bytes));
  return status;
}

namespace {

// 1,048,576 bytes: both the fill at which the buffer is written out and the size from which a
// piece bypasses it.
constexpr size_t kStreamPiece = 1 << 20;

}  // namespace

// A file still open here was never committed, so its work file is dropped. commit resets file_,
// which leaves nothing to do; an output written in place is not removed. The FileSystem must
// outlive this object.
StreamedFile::~StreamedFile() {
  if (file_ && !in_place_) {
    file_.reset();
    (void)files_->remove(work_);
  }
}

Status StreamedFile::open(FileSystem& files, const std::filesystem::path& path) {
  files_ = &files;
  path_ = path;
  work_ = path;
  // Appended to the full name, so "A.DAT" gives "A.DAT.new" in the same folder, where a rename can
  // replace the target in one step.
  work_ += ".new";
  written_ = 0;
  pending_.clear();
  // A work file left by an earlier run holds nothing of this one.
  if (Status s = files.remove(work_); !s.is_ok()) return s;
  return files.open(work_, file_);
}

Status StreamedFile::open_output(FileSystem& files, const std::filesystem::path& path) {
  const PathKind there = files.kind_of(path);
  // Anything else is written where it stands: renaming a work file over a device or link would put
  // a plain file in its place.
  if (there == PathKind::kNone || there == PathKind::kFile) return open(files, path);
  files_ = &files;
  path_ = path;
  work_.clear();
  written_ = 0;
  pending_.clear();
  in_place_ = true;
  return files.open_output(path, file_);
}

// An ok for a small piece means only that it is buffered; its write may still fail in a later put
// or in commit.
Status StreamedFile::put(std::string_view bytes) {
  if (!file_) return Status::io_error("cannot write " + path_.string() + ": not open");
  // A large piece goes straight to the file rather than through the buffer.
  if (bytes.size() >= kStreamPiece) {
    // Earlier small pieces must land first to keep the order: with 10 bytes pending, they go to
    // offset 0 and the large piece to offset 10.
    if (Status s = flush(); !s.is_ok()) return s;
    if (Status s = in_place_ ? file_->append(bytes) : file_->write_at(written_, bytes);
        !s.is_ok()) {
      return s;
    }
    written_ += bytes.size();
    return Status::ok();
  }
  pending_ += bytes;
  return pending_.size() >= kStreamPiece ? flush() : Status::ok();
}

Status StreamedFile::flush() {
  if (pending_.empty()) return Status::ok();
  if (Status s = in_place_ ? file_->append(pending_) : file_->write_at(written_, pending_);
      !s.is_ok()) {
    return s;
  }
  // Advanced only after a write succeeds, so written_ is always the offset of the next piece.
  written_ += pending_.size();
  pending_.clear();
  return Status::ok();
}

// Must be called for the target to change at all. The order matters: the bytes are made durable
// before the rename, so the real name never stands for content a power cut could lose. Any failure
// removes the work file and leaves the target as it was.
Status StreamedFile::commit() {
  if (!file_) return Status::io_error("cannot write " + path_.string() + ": not open");
  Status status = flush();
  if (in_place_) {
    file_.reset();
    return status;
  }
  if (status.is_ok()) status = file_->sync();
  file_.reset();
  if (status.is_ok()) status = files_->rename(work_, path_);
  if (!status.is_ok()) (void)files_->remove(work_);
  return status;
}

Status RecordFile::open(FileSystem& files, const std::filesystem::path& path, int record_length) {
  close();
  account_ = nullptr;
  std::unique_ptr<OpenFile> file;
  if (Status s = files.open(path, file); !s.is_ok()) return s;
  file_ = std::move(file);
  record_length_ = record_length;
  path_ = path;
  return Status::ok();
}

std::uint64_t RecordFile::length() const { return file_ ? file_->length() : 0; }

// Record 3 of 128-byte records starts at byte 256. `out` is swapped in only once a whole record
// has been read, so it keeps its former content on failure.
Status RecordFile::read(std::int64_t r, std::string& out) const {
  // A record past the last whole one reads short; no need to ask the file's
  // length on every read of a search.
  if (!file_ || r < 1) return beyond_end(r);
  const auto length = static_cast<size_t>(record_length_);
  std::string record;
  if (Status s = file_->read_at(static_cast<std::uint64_t>(r - 1) * length, length, record);
      !s.is_ok()) {
    return Status::io_error("cannot read record " + std::to_string(r) + " of " +
                            path_.filename().string() + ": " + reason_of(s));
  }
  if (record.size() < length) return beyond_end(r);
  out.swap(record);
  return Status::ok();
}

Status RecordFile::beyond_end(std::int64_t r) const {
  return Status::not_found("record " + std::to_string(r) + " lies beyond the end of " +
                           path_.filename().string());
}

// Bytes beyond the record length are cut off. Within an existing record a short write changes only
// its first bytes and keeps the rest; a new record is filled with blanks. With length 10 and one
// record there, "ABC" as record 2 goes to offset 10 followed by 7 blanks.
Status RecordFile::write(std::int64_t r, std::string_view bytes) {
  if (!file_) return Status::io_error("file not open: " + path_.string());
  if (r < 1) return Status::invalid("record number below 1 in " + path_.string());
  if (bytes.size() > static_cast<size_t>(record_length_)) bytes = bytes.substr(0, record_length_);
  const std::uint64_t offset = static_cast<std::uint64_t>(r - 1) * record_length_;
  std::string whole;
  if (r > record_count()) {
    whole.assign(static_cast<size_t>(record_length_), ' ');
    whole.replace(0, bytes.size(), bytes);
    bytes = whole;
  }
  return file_->write_at(offset, bytes);
}

// Writes consecutive records in one call, as given: nothing is padded or cut, so the caller passes
// whole records. The start may be at most one past the last, which leaves no gap: with 5 records,
// 1 to 6 are accepted.
Status RecordFile::write_run(std::int64_t r, std::string_view bytes) {
  if (!file_) return Status::io_error("file not open: " + path_.string());
  if (r < 1 || r > record_count() + 1) {
    return Status::invalid("record " + std::to_string(r) + " lies beyond the end of " +
                           path_.string());
  }
  return file_->write_at(static_cast<std::uint64_t>(r - 1) * record_length_, bytes);
}

Status RecordFile::sync() { return file_ ? file_->sync() : Status::ok(); }

// A file named with a folder of the directory ("purged/KZR25003.DAT") is
// the suite's only where that folder is a folder of the directory, not a
// link planted in its place to lead elsewhere.
Status Directory::folder_check(std::string_view name, const char* what) const {
  const size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return Status::ok();
  std::filesystem::path folder = root_;
  // Checks each folder from the root downward, since a link higher up would redirect everything
  // below it. For "a/b/X" these are "a" and "a/b"; X itself is left to the file system.
  for (const auto& part : std::filesystem::path(std::string(name.substr(0, slash)))) {
    folder /= part;
    if (files_->kind_of(folder) == PathKind::kLink) {
      return Status::io_error(std::string(what) + " " + path(name).string() + ": its folder " +
                              folder.filename().string() +
                              " is a link, which firelog does not follow");
    }
  }
  return Status::ok();
}

bool Directory::exists(std::string_view name) const { return files_->exists(path(name)); }

// 0 stands for an empty file as well as one that is absent or cannot be measured.
std::uint64_t Directory::length(std::string_view name) const {
  std::uint64_t bytes = 0;
  return files_->length(path(name), bytes).is_ok() ? bytes : 0;
}

Status Directory::remove(std::string_view name) const { return files_->remove(path(name)); }

Status Directory::rename(std::string_view from, std::string_view to) const {
  return files_->rename(path(from), path(to));
}

Status Directory::open(std::string_view name, int record_length, RecordFile& file) const {
  Status status = folder_check(name, "cannot open");
  if (status.is_ok()) status = file.open(*files_, path(name), record_length);
  // Has to follow the open, because RecordFile::open clears the account.
  file.set_account(status.is_ok() ? account_ : nullptr);
  return status;
}

Status Directory::open(std::string_view name, std::unique_ptr<OpenFile>& file) const {
  if (Status s = folder_check(name, "cannot open"); !s.is_ok()) return s;
  return files_->open(path(name), file);
}

std::optional<std::string> Directory::read_all(std::string_view name) const {
  std::string out;
  if (!read_whole(name, out).is_ok()) return std::nullopt;
  return out;
}

Status Directory::read_whole(std::string_view name, std::string& out) const {
  out.clear();
  if (Status s = folder_check(name, "cannot open"); !s.is_ok()) return s;
  return files_->read_whole(path(name), out);
}

Status Directory::read_whole(std::string_view name, std::string& out, std::uint64_t limit) const {
  out.clear();
  std::uint64_t bytes = 0;
  // Asked first so that an oversized file is not loaded into memory. A failure here is passed
  // over, as the read below reports it.
  if (files_->length(path(name), bytes).is_ok() && bytes > limit) {
    return Status::corruption(std::string(name) + " holds " + std::to_string(bytes) +
                              " bytes, more than such a file ever holds (" + std::to_string(limit) +
                              ")");
  }
  if (Status s = read_whole(name, out); !s.is_ok()) return s;
  // Checked again on the bytes actually read, since the file may have grown after its length was
  // taken.
  if (out.size() > limit) {
    out.clear();
    return Status::corruption(std::string(name) + " holds more than " + std::to_string(limit) +
                              " bytes, more than such a file ever holds");
  }
  return Status::ok();
}

Status Directory::read_whole(std::string_view name, WholeFile& out) const {
  out = WholeFile();
  if (Status s = folder_check(name, "cannot open"); !s.is_ok()) return s;
  return files_->read_whole(path(name), out);
}

Status Directory::view_whole(std::string_view name, FileView& out) const {
  // Gives up any earlier view first, so a refusal leaves an empty one rather than another file's
  // bytes.
  out = FileView();
  if (Status s = folder_check(name, "cannot open"); !s.is_ok()) return s;
  return files_->view_whole(path(name), out);
}

Status Directory::write_all(std::string_view name, std::string_view bytes) const {
  if (Status s = folder_check(name, "cannot replace"); !s.is_ok()) return s;
  return files_->write_whole(path(name), bytes);
}

// Holds the whole file in memory, and touches the target only after the source has been read
// completely.
Status Directory::copy_to(std::string_view name, const Directory& target,
                          std::string_view target_name) const {
  std::string bytes;
  if (Status s = read_whole(name, bytes); !s.is_ok()) return s;
  return target.write_all(target_name, bytes);
}

Status Directory::append(std::string_view name, std::string_view bytes) const {
  if (Status s = folder_check(name, "cannot open"); !s.is_ok()) return s;
  return files_->append(path(name), bytes);
}

// Covers the root only; files inside its folders are not listed.
Status Directory::list(std::vector<std::string>& names) const { return files_->list(root_, names); }

}  // namespace firelog
