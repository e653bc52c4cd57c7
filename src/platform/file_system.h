// The file system the suite works on, behind one small interface: the real
// one of the machine, or one held in memory for tests (mem_file_system.h).
// Every file the suite and its tools read or write goes through here.
//
// Paths are whole paths (a directory joined with a file name); a file name
// is used exactly as the suite spells it.
//
// What the suite makes gives nothing to the other users of the machine,
// whatever the umask: a new file is readable and writable by its owner
// only, and a new folder open to its owner only, unless the folder it is
// made in keeps other users out and lets its group in (a department that
// shares its data directory with a group): then the group may read a new
// file (and write it, where it may write the folder) and enter a new
// folder (0640 or 0660, 0750 or 0770). A file written afresh over an
// existing one, or renamed over it, keeps that file's mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/large_buffer.h"
#include "platform/status.h"

namespace firelog {

// An open file, read and written at byte offsets.
class OpenFile {
 public:
  virtual ~OpenFile() = default;

  virtual std::uint64_t length() const = 0;
  // Reads up to `size` bytes from `offset` into `out`; fewer, or none, where
  // the file ends first.
  virtual Status read_at(std::uint64_t offset, size_t size, std::string& out) const = 0;
  // Writes `bytes` at `offset`; a file shorter than `offset` grows, the gap
  // holding zero bytes. A disk without room answers volume_full; a failed
  // write leaves the file's length as it was.
  virtual Status write_at(std::uint64_t offset, std::string_view bytes) = 0;
  // Writes `bytes` at the end of the file.
  virtual Status append(std::string_view bytes) = 0;
  // Makes what was written durable: there after a power cut. A file made
  // by the open is then there under its name too.
  virtual Status sync() = 0;
};

// The bytes of a whole file in memory of their own, taken in one piece
// (large_buffer.h) and not set before the file's bytes are read into it.
class WholeFile {
 public:
  WholeFile() = default;
  // Room for `size` bytes, all of which the caller fills.
  explicit WholeFile(std::size_t size) : buffer_(size), size_(size) {}

  char* data() { return buffer_.as<char>(); }
  const char* data() const { return buffer_.as<char>(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data(), size_}; }
  operator std::string_view() const { return view(); }
  // Keeps the first `size` bytes (no more than there are).
  void shrink_to(std::size_t size) { size_ = size < size_ ? size : size_; }

 private:
  LargeBuffer buffer_;
  std::size_t size_ = 0;
};

// The bytes of a whole file for reading only. On the machine's file system
// a large file is mapped: its bytes are the pages the system already holds
// for it, with nothing copied and no memory of the program's own to fill,
// which on a large file costs more than reading it. A file that is renamed
// over or removed meanwhile keeps the bytes it had; a file cut shorter in
// place by another process while it is viewed cannot be told from memory
// gone bad, which is why the tools that view files hold the directory's lock
// and every program of the suite replaces files rather than cut them short.
class FileView {
 public:
  FileView() = default;
  // Bytes read into memory of their own.
  explicit FileView(WholeFile bytes) : copy_(std::move(bytes)) {}
  // The `size` bytes of a mapping at `mapped`, given up when the view goes.
  FileView(const char* mapped, std::size_t size) : mapped_(mapped), size_(size) {}
  ~FileView() { release(); }
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&& other) noexcept;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  const char* data() const { return mapped_ ? mapped_ : copy_.data(); }
  std::size_t size() const { return mapped_ ? size_ : copy_.size(); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {data(), size()}; }
  operator std::string_view() const { return view(); }

 private:
  void release();

  WholeFile copy_;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
};

// What stands at a path, a link there taken as the link, not what it
// leads to.
enum class PathKind {
  kNone,       // nothing
  kFile,       // a regular file
  kDirectory,  // a directory
  kLink,       // a symbolic link, to anything or nothing
  kSpecial,    // a FIFO, a device or a socket
};

// "a link", "a directory", ... for messages: what a name the suite keeps a
// file under turned out to be.
std::string_view kind_text(PathKind kind);

// Who holds the session lock of a data directory, as a second start is told.
struct LockHolder {
  std::string user;
  std::string program;
};

// A lock of a data directory, held until the object goes: the session lock
// (FileSystem::lock) or the change lock (FileSystem::lock_changes).
//
// The session lock is taken alone for the whole run by every program and
// tool that changes files. The change lock is taken alone by that session
// only while it makes one change, and shared by the tools that only read,
// for as long as they read; so a reader runs beside a session and never
// sees a change half-made.
class DirectoryLease {
 public:
  virtual ~DirectoryLease() = default;
  // Of a session lock: takes the change lock alone, waiting for the readers
  // that hold it, until release_changes. Taking it again while held does
  // nothing.
  virtual Status take_changes() { return Status::ok(); }
  virtual void release_changes() {}
  virtual bool holds_changes() const { return false; }
  // Of a session lock: the program of the run that holds it now.
  virtual void set_program(std::string_view) {}
  // Of a change lock: whether it still stands as it was taken, so that what
  // was read under it is one state.
  virtual bool intact() const { return true; }
};

// The files of the suite (data files, indexes, the journal, the archive,
// the spool, work files) are regular files of its own: a link, FIFO,
// device or directory found under one of their names is refused with a
// message naming it, never followed, read from or written through, and
// the work files a whole file is written to first are created new. The
// outputs and inputs a user names (a printer file, a screen file, an
// export, a key script) are his to point anywhere: they are the *_output
// and read_input calls, which take a device, a FIFO or a link as they are.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens `path` for reading and writing, creating it empty when absent. Its
  // directory must exist.
  virtual Status open(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) = 0;

  // Whether `path` is a file (a directory is not). On the machine's file
  // system a link or a special file there counts, so that the suite reads
  // it and refuses it rather than take the name for free.
  virtual bool exists(const std::filesystem::path& path) const = 0;
  // What stands at `path`; by default told from exists and is_directory.
  virtual PathKind kind_of(const std::filesystem::path& path) const;
  virtual bool is_directory(const std::filesystem::path& path) const = 0;
  // Whether `a` and `b` name one place: the same file or directory where
  // both are there (whatever links lead to it), else the same spelling.
  virtual bool same_place(const std::filesystem::path& a, const std::filesystem::path& b) const;
  // Whether `a` and `b` lie on one disk (one file system), so that one
  // failure of it or one removal of its files takes both; a path not there
  // yet counts where it would be made. False when that cannot be told. By
  // default, a file system that is one store counts as one disk.
  virtual bool same_disk(const std::filesystem::path& a, const std::filesystem::path& b) const {
    (void)a;
    (void)b;
    return true;
  }
  // The length in bytes; not_found when there is no such file.
  virtual Status length(const std::filesystem::path& path, std::uint64_t& bytes) const = 0;
  // Removes a file; one that is not there is no error. Once done, the
  // removal is durable.
  virtual Status remove(const std::filesystem::path& path) = 0;
  // Gives `from` the name `to` in one step, replacing any file of that name.
  // Once done, the new name is durable.
  virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  // The whole file: not_found when it is not there, io_error when it cannot
  // be read whole (`out` is then empty, never part of the file taken for
  // all of it).
  virtual Status read_whole(const std::filesystem::path& path, std::string& out) const = 0;
  // The same into bytes of their own, for files too large to copy about:
  // by default read_whole into a text and copied.
  virtual Status read_whole(const std::filesystem::path& path, WholeFile& out) const;
  // The same for reading only, mapped where the file system can (see
  // FileView): by default read_whole into bytes of their own.
  virtual Status view_whole(const std::filesystem::path& path, FileView& out) const;
  // Up to `size` bytes of the file from `offset` into `out` (fewer, or
  // none, where it ends), read without opening it for writing: how a file
  // too large to hold is read a piece at a time. not_found when it is not
  // there; a link or a special file there is refused, as by read_whole. By
  // default read_whole, and the piece taken from it.
  virtual Status read_piece(const std::filesystem::path& path, std::uint64_t offset, size_t size,
                            std::string& out) const;
  // Writes `bytes` as the whole file in one step: the old content stays
  // until the new one is complete and durable.
  virtual Status write_whole(const std::filesystem::path& path, std::string_view bytes) = 0;
  // Adds `bytes` at the end of a text file, creating it when absent.
  virtual Status append(const std::filesystem::path& path, std::string_view bytes) = 0;

  // The names of the files (not directories) that `dir` holds, in order of
  // their bytes.
  virtual Status list(const std::filesystem::path& dir, std::vector<std::string>& names) const = 0;
  // Makes `dir` and its parents where missing; a name that is there but is
  // no directory fails.
  virtual Status create_directories(const std::filesystem::path& dir) = 0;
  // The bytes that can still be written where `path` is or would be made;
  // nullopt when that cannot be told.
  virtual std::optional<std::uint64_t> space_left(const std::filesystem::path& path) const = 0;

  // The permission bits of a file or directory (0755, say); nullopt where
  // the file system keeps none or the name is not there.
  virtual std::optional<unsigned> mode_of(const std::filesystem::path&) const {
    return std::nullopt;
  }
  // Outputs a user names. Opens `path` to be printed to: a regular file, or
  // none (then created), to be appended to; a device or FIFO, or a link to
  // anything, opened as it is. By default open().
  virtual Status open_output(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file);
  // Whether `path` can be opened by open_output, found out without leaving
  // a file where there was none and without removing or changing anything
  // that is there.
  virtual Status check_output(const std::filesystem::path& path);
  // Writes `bytes` as the whole output `path`: a regular file, or none, as
  // write_whole; a device, a FIFO or a link written as it is, never removed
  // or renamed over. By default write_whole.
  virtual Status write_output(const std::filesystem::path& path, std::string_view bytes);
  // Adds `bytes` at the end of output `path`, created when absent; a device,
  // a FIFO or a link written as it is. By default append.
  virtual Status append_output(const std::filesystem::path& path, std::string_view bytes);
  // An input a user names, read whole: a regular file or a pipe (a link
  // followed), of at most `limit` bytes; one longer is refused, read no
  // further than the limit. By default read_whole.
  virtual Status read_input(const std::filesystem::path& path, std::string& out,
                            std::uint64_t limit) const;

  // Whether different files may be written from several threads at once
  // (one file still from one thread at a time).
  virtual bool writes_files_at_once() const { return false; }

  // Takes the session lock of directory `dir` for `holder` without waiting
  // (the directory itself is locked, so no file removed can undo it; the
  // file ".firelog.lock" in it says who holds it). One held by another run
  // fails with invalid, the message naming the directory and, where it can
  // be told, the user, the program and since when.
  virtual Status lock(const std::filesystem::path& dir, const LockHolder& holder,
                      std::unique_ptr<DirectoryLease>& lease) = 0;
  Status lock(const std::filesystem::path& dir, std::unique_ptr<DirectoryLease>& lease) {
    return lock(dir, LockHolder{}, lease);
  }
  // Takes the change lock of `dir`, shared or `alone`, waiting for a change
  // under way to end. For a process that holds no session lock of `dir`: a
  // session takes it through its lease.
  virtual Status lock_changes(const std::filesystem::path& dir, bool alone,
                              std::unique_ptr<DirectoryLease>& lease) = 0;
  // Appends `bytes` to the file `path` with the change lock of its
  // directory taken alone for that moment: how a reader adds a line to a
  // log of the directory.
  virtual Status append_alone(const std::filesystem::path& path, std::string_view bytes);
};

// What a failure of the file system says without the path it names
// ("cannot open PATH: REASON" gives REASON), for a message of the suite
// that names the file in its own words.
std::string reason_of(const Status& failure);

// The file in a data directory that says who holds its session lock and
// whose lock is its change lock.
inline constexpr const char* kLockFileName = ".firelog.lock";

// The file system of the machine the suite runs on.
FileSystem& real_file_system();

}  // namespace firelog
