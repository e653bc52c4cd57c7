// Files of the suite: random-access files of fixed-length records and
// sequential text files, all inside one directory (the data directory, or a
// diskette drive) of a file system (the machine's, or one in memory). File
// names are used exactly as the suite spells them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

// What accounts for the changes to the records of a directory's files: the
// records layer's audit trail (records/record_audit.h). The platform only
// carries it, so that a Directory given one hands it to every piece of the
// suite that writes records there; it never calls it.
class RecordAudit;

// A file opened for random access with a fixed record length. Records count
// from 1; record r occupies bytes (r - 1) x L + 1 .. r x L. Bytes after the
// last whole record belong to no record and are left alone.
class RecordFile {
 public:
  RecordFile() = default;

  // Opens `path` of `files` for reading and writing, creating it empty when
  // absent.
  Status open(FileSystem& files, const std::filesystem::path& path, int record_length);
  void close() { file_.reset(); }
  bool is_open() const { return file_ != nullptr; }
  int record_length() const { return record_length_; }
  const std::filesystem::path& path() const { return path_; }

  std::uint64_t length() const;  // bytes
  std::int64_t record_count() const { return record_length_ ? length() / record_length_ : 0; }

  // Reads record r into `out` (exactly the record length): ok when read;
  // not_found, reading nothing, when r is beyond the last whole record (the
  // ordinary end of a walk over the records); io_error naming the file, the
  // record and the reason when the read fails, which is never the end of the
  // file: a caller stops what it does and says so.
  Status read(std::int64_t r, std::string& out) const;
  // Writes `bytes` at the start of record r. A record beyond the end grows
  // the file: record r is then written whole, the part that `bytes` leaves
  // open filled with blanks. Within the file only the bytes given change.
  // A disk without room answers volume_full; a failed write leaves the
  // file's length as it was.
  Status write(std::int64_t r, std::string_view bytes);
  // Writes `bytes` from the start of record r on, in one write: records one
  // after another, and perhaps part of one at the end. r may be one greater
  // than the record count; the file grows as far as the bytes reach.
  Status write_run(std::int64_t r, std::string_view bytes);
  // Makes what was written durable.
  Status sync();

  // What accounts for changes to its records: the account of the Directory
  // it was opened from.
  RecordAudit* account() const { return account_; }
  void set_account(RecordAudit* account) { account_ = account; }

 private:
  Status beyond_end(std::int64_t r) const;

  std::unique_ptr<OpenFile> file_;
  RecordAudit* account_ = nullptr;
  int record_length_ = 0;
  std::filesystem::path path_;
};

// A whole file written a piece at a time, for output too large to hold in
// memory (an export): the pieces go to a work file beside it (the name
// and ".new"), which commit makes durable and renames over the file, so
// that, as with FileSystem::write_whole, the old content stays until the
// new one is complete. A file not committed leaves nothing behind.
class StreamedFile {
 public:
  StreamedFile() = default;
  ~StreamedFile();
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  Status open(FileSystem& files, const std::filesystem::path& path);
  // The same for an output a user names: a device, a FIFO or a link there
  // is written as it is, the pieces appended to it (FileSystem::open_output),
  // never removed or renamed over.
  Status open_output(FileSystem& files, const std::filesystem::path& path);
  // Adds `bytes`; they are written in pieces of about a megabyte.
  Status put(std::string_view bytes);
  Status commit();
  // The bytes put so far.
  std::uint64_t size() const { return written_ + pending_.size(); }

 private:
  Status flush();

  FileSystem* files_ = nullptr;
  std::filesystem::path path_;
  std::filesystem::path work_;
  std::unique_ptr<OpenFile> file_;
  std::string pending_;
  std::uint64_t written_ = 0;
  bool in_place_ = false;  // written to the output as it is
};

// A directory holding files of the suite. A file may be named with a folder
// of the directory ("purged/KZR25003.DAT"); a link in place of that folder
// is refused, as a link in place of the file is by the file system.
class Directory {
 public:
  // The current directory of the machine's file system.
  Directory() = default;
  // A directory of the machine's file system.
  explicit Directory(std::filesystem::path root) : root_(std::move(root)) {}
  // A directory of `files`, which outlives every Directory made on it.
  Directory(FileSystem& files, std::filesystem::path root)
      : files_(&files), root_(std::move(root)) {}

  FileSystem& files() const { return *files_; }
  // Another directory of the same file system.
  Directory at(std::filesystem::path root) const { return Directory(*files_, std::move(root)); }
  const std::filesystem::path& root() const { return root_; }
  // The same directory, its record changes accounted for by `account`
  // (which outlives every copy); nullptr for none. Another directory made
  // with at() has none.
  Directory accounted_by(RecordAudit* account) const {
    Directory copy = *this;
    copy.account_ = account;
    return copy;
  }
  RecordAudit* account() const { return account_; }
  std::filesystem::path path(std::string_view name) const { return root_ / std::string(name); }

  bool exists(std::string_view name) const;
  std::uint64_t length(std::string_view name) const;  // 0 when absent
  // Removing a file that is not there is not an error.
  Status remove(std::string_view name) const;
  // Gives `from` the name `to` in one step, replacing any file of that name.
  Status rename(std::string_view from, std::string_view to) const;
  // Opens `name` for random access, creating it when absent.
  Status open(std::string_view name, int record_length, RecordFile& file) const;
  // The same as an open file of bytes.
  Status open(std::string_view name, std::unique_ptr<OpenFile>& file) const;

  // The whole file as bytes; nullopt when it does not exist or cannot be
  // read whole.
  std::optional<std::string> read_all(std::string_view name) const;
  // The same, saying why: not_found when the file is not there, io_error
  // when it cannot be opened or a read fails part way (`out` is then empty,
  // never a part of the file taken for the whole).
  Status read_whole(std::string_view name, std::string& out) const;
  // The same for a file of a kind that never holds more than `limit` bytes
  // (a sort request, a purge list): a longer one is a Corruption naming it,
  // not read into memory.
  Status read_whole(std::string_view name, std::string& out, std::uint64_t limit) const;
  // The same into bytes of their own (WholeFile), for large files.
  Status read_whole(std::string_view name, WholeFile& out) const;
  // The same for reading only, mapped where it can be (FileView).
  Status view_whole(std::string_view name, FileView& out) const;
  // Writes `bytes` as the whole file: written beside it, made durable and
  // renamed over it, so the old content stays until the new one is complete.
  Status write_all(std::string_view name, std::string_view bytes) const;
  // Copies a file byte for byte (to another directory, e.g. a diskette).
  Status copy_to(std::string_view name, const Directory& target,
                 std::string_view target_name) const;
  // Adds `bytes` at the end of a text file, creating it when absent.
  Status append(std::string_view name, std::string_view bytes) const;
  // The same with the directory's change lock taken alone for that moment:
  // how a tool that only reads adds a line to a log of the data directory
  // (within a session, the session's own change lock; see
  // FileSystem::append_alone).
  Status append_alone(std::string_view name, std::string_view bytes) const {
    return files_->append_alone(path(name), bytes);
  }
  // The names of the files the directory holds, in order of their bytes.
  Status list(std::vector<std::string>& names) const;

 private:
  // Refuses a name whose folder within the directory is a link; `what` is
  // the failure's first words ("cannot open").
  Status folder_check(std::string_view name, const char* what) const;

  FileSystem* files_ = &real_file_system();
  std::filesystem::path root_;
  RecordAudit* account_ = nullptr;
};

}  // namespace firelog
