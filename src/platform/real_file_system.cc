// The machine's own file system, through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <utility>

#include "platform/file_system.h"

namespace firelog {
namespace {

using Path = std::filesystem::path;

// Reads errno, so call it before a close or unlink can change that value. ENOSPC and EDQUOT become
// volume_full, whatever `what` says; the rest become io_error. The system's own text goes last,
// after ": ", which is where reason_of looks for it.
Status failure(const Path& path, const char* what) {
  const bool full = errno == ENOSPC || errno == EDQUOT;
  std::string message = std::string(full ? "no room to write" : what) + " " + path.string() + ": " +
                        std::strerror(errno);
  if (full) return Status::volume_full(std::move(message));
  return Status::io_error(std::move(message));
}

// What a name that should hold a regular file holds instead, as a reason
// of a refusal.
const char* not_a_file(mode_t mode) {
  if (S_ISLNK(mode)) return "Is a link, which firelog does not follow";
  if (S_ISDIR(mode)) return "Is a directory";
  if (S_ISFIFO(mode)) return "Is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
  if (S_ISSOCK(mode)) return "Is a socket, not a file";
  return "Is not a regular file";
}

Status refused(const Path& path, const char* what, mode_t mode) {
  return Status::io_error(std::string(what) + " " + path.string() + ": " + not_a_file(mode));
}

// What the group of folder `dir` is given of what is made in it: nothing
// when the folder lets other users in (a home directory, /tmp) or its group
// cannot read it; else read, and write where the group may write the folder.
mode_t group_share(const Path& dir, bool folder) {
  struct stat st;
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return 0;
  if ((st.st_mode & S_IRWXO) != 0 || (st.st_mode & S_IRGRP) == 0) return 0;
  const bool write = (st.st_mode & S_IWGRP) != 0;
  if (folder) return S_IRGRP | S_IXGRP | (write ? S_IWGRP : 0);
  return S_IRGRP | (write ? S_IWGRP : 0);
}

// The mode of a new file at `path`.
mode_t new_file_mode(const Path& path) {
  return S_IRUSR | S_IWUSR | group_share(path.parent_path(), false);
}

// Opens a file of the suite with `flags`: only a regular file, never through
// a final link, and never waiting on a FIFO or opening a device, which are
// looked at before the open and refused; the file opened is looked at again
// in case something else took the name meanwhile. not_found when nothing is
// there and `flags` do not create it. `made_here`, where given, tells
// whether the open made the file.
Status open_own(const Path& path, int flags, const char* what, int& fd, bool* made_here = nullptr) {
  fd = -1;
  if (made_here) *made_here = false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return refused(path, what, st.st_mode);
  // A file made here gets the mode of a new file, whatever the umask.
  const bool made = (flags & O_CREAT) != 0 && ::lstat(path.c_str(), &st) != 0;
  const mode_t mode = new_file_mode(path);
  fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    const int error = errno;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return refused(path, what, st.st_mode);
    errno = error;
    if (error == ENOENT) return Status::not_found("no file " + path.string());
    return failure(path, what);
  }
  const bool looked = ::fstat(fd, &st) == 0;
  if (!looked || !S_ISREG(st.st_mode)) {
    Status failed = looked ? refused(path, what, st.st_mode) : failure(path, what);
    ::close(fd);
    fd = -1;
    return failed;
  }
  if (made) ::fchmod(fd, mode);
  if (made_here) *made_here = made;
  const int status_flags = ::fcntl(fd, F_GETFL);
  if (status_flags >= 0) ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
  return Status::ok();
}

// Opens an output a user names with `flags` (O_CREAT among them): one made
// here gets the mode of a new file, whatever the umask.
int open_output_file(const Path& path, int flags) {
  struct stat st;
  const bool made = ::stat(path.c_str(), &st) != 0;
  const mode_t mode = new_file_mode(path);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 && made) ::fchmod(fd, mode);
  return fd;
}

// Creates the work file `temp` new, for this writer alone: whatever was
// left under its name (by a run cut off, or planted there) is removed
// first, never written through; a directory there is refused.
Status create_work_file(const Path& temp, mode_t mode, int& fd) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd >= 0) {
      // Set as meant whatever the umask.
      ::fchmod(fd, mode);
      return Status::ok();
    }
    if (errno != EEXIST) break;
    struct stat st;
    if (::lstat(temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return refused(temp, "cannot create", st.st_mode);
    }
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) break;
  }
  return failure(temp, "cannot create");
}

bool write_stream(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes from this length on are started on their way to the disk at once.
constexpr size_t kStartWritingFrom = size_t{1} << 20;

// Files from this length on are mapped to be viewed whole.
constexpr off_t kMapFrom = off_t{256} << 10;

// Opens the file of the suite `path` to be read whole, with its status;
// not_found when there is no such file.
Status open_to_read(const Path& path, int& fd, struct stat& st, bool& regular) {
  if (Status s = open_own(path, O_RDONLY, "cannot open", fd); !s.is_ok()) return s;
  regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return Status::ok();
}

Status too_large(const Path& path) {
  return Status::io_error("cannot read " + path.string() +
                          ": Too large to be read whole into memory");
}

// Returns true only when all `size` bytes are written. pwrite may take fewer: of 10 bytes for
// offset 100, a first call that takes 6 leaves 4 for offset 106. On false, errno holds the reason
// and part of the data may already be in the file.
bool write_fully(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

// Best effort: a name made, changed or removed in `dir` is so already; this
// makes it survive a power cut.
void sync_directory(const Path& dir) {
  // A bare file name has an empty parent path, which stands for the current directory.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class PosixFile : public OpenFile {
 public:
  // `made`: the open made the file, whose name is not yet durable.
  PosixFile(int fd, Path path, bool made) : fd_(fd), path_(std::move(path)), made_(made) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::uint64_t length() const override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Reading past the end is no error: `out` just comes back shorter. From a file of 100 bytes, 50
  // bytes at offset 80 give 20, so the caller must check the size. On failure `out` is empty.
  Status read_at(std::uint64_t offset, size_t size, std::string& out) const override {
    out.assign(size, '\0');
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, out.data() + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.clear();
        return failure(path_, "cannot read");
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    out.resize(done);
    return Status::ok();
  }

  // The length taken before the write is what a failed write is cut back to.
  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    return write(offset, bytes, length());
  }

  // The length asked once: an append writes where the file ends.
  Status append(std::string_view bytes) override {
    const std::uint64_t end = length();
    return write(end, bytes, end);
  }

  // A file this open made is, once synced, there under its name after a
  // power cut too: its directory is synced the first time.
  Status sync() override {
    if (::fsync(fd_) != 0) return failure(path_, "cannot sync");
    if (made_) {
      sync_directory(path_.parent_path());
      made_ = false;
    }
    return Status::ok();
  }

 private:
  // Writes `bytes` at `offset` of the file `before` bytes long.
  Status write(std::uint64_t offset, std::string_view bytes, std::uint64_t before) {
    if (!write_fully(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset))) {
      // Built first, since length() and ftruncate may change errno. Only growth is undone: if 200
      // bytes at offset 900 of a 1000-byte file stop after 150, the file is cut from 1050 back to
      // 1000, but bytes 900 to 999 keep their new content.
      Status failed = failure(path_, "cannot write");
      // A write cut short must not leave part of a record at the end. Should
      // the cut fail too, the failed write is what is told; the next write
      // of the record covers the tail.
      if (length() > before && ::ftruncate(fd_, static_cast<off_t>(before)) != 0) {
      }
      return failed;
    }
    // A large write starts going to the disk at once, so that the sync
    // that mostly follows it waits for less; only a hint, whose failure
    // changes nothing.
    if (bytes.size() >= kStartWritingFrom) {
      ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(bytes.size()),
                        SYNC_FILE_RANGE_WRITE);
    }
    return Status::ok();
  }

  int fd_;
  Path path_;
  bool made_;
};

// An output that is no regular file (a device, a FIFO): written in order
// as it comes, with nothing to seek, measure or read back.
class StreamFile : public OpenFile {
 public:
  StreamFile(int fd, Path path) : fd_(fd), path_(std::move(path)) {}
  ~StreamFile() override { ::close(fd_); }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  std::uint64_t length() const override { return 0; }
  Status read_at(std::uint64_t, size_t, std::string& out) const override {
    out.clear();
    return Status::io_error("cannot read " + path_.string() + ": Is an output only");
  }
  Status write_at(std::uint64_t, std::string_view bytes) override { return append(bytes); }
  Status append(std::string_view bytes) override {
    if (!write_stream(fd_, bytes)) return failure(path_, "cannot write");
    return Status::ok();
  }
  // A device or FIFO keeps nothing to sync; one that can is synced.
  Status sync() override {
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
      return failure(path_, "cannot sync");
    return Status::ok();
  }

 private:
  int fd_;
  Path path_;
};

// flock, tried again when a signal cuts it short.
int flock_fd(int fd, int operation) {
  int done;
  do {
    done = ::flock(fd, operation);
  } while (done != 0 && errno == EINTR);
  return done;
}

// Whether `fd` is the file that `path` names now.
bool names(const Path& path, int fd) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Opens the lock file `path` of a directory, making it when `create`; never
// through a link. -1 with errno set when it cannot be.
int open_lock_file(const Path& path, bool create) {
  // Not waiting at the open either: a FIFO planted there is refused below.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), (create ? O_RDWR : O_RDONLY) | kFlags);
  if (fd < 0 && create && errno == ENOENT) {
    // Made with the mode of a new file, whatever the umask; made meanwhile
    // by another run, it is opened as it is.
    const mode_t mode = new_file_mode(path);
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, mode);
    if (fd >= 0) {
      ::fchmod(fd, mode);
    } else if (errno == EEXIST) {
      fd = ::open(path.c_str(), O_RDWR | kFlags);
    }
  }
  if (fd >= 0) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      errno = EISDIR;
      return -1;
    }
  }
  return fd;
}

std::string local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// What the lock file of a held directory says of its holder, as "clerk
// (LOGPOST, process 1234) since 2027-01-02 08:15:00"; empty when it says
// nothing.
std::string holder_of(const Path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  char buffer[512];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n <= 0) return "";
  std::string user, program, pid, since;
  std::string text(buffer, static_cast<size_t>(n));
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string name = line.substr(0, blank), value = line.substr(blank + 1);
    // Only printable text of the file goes into the message.
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; }))
      continue;
    if (name == "user") user = value;
    if (name == "program") program = value;
    if (name == "pid") pid = value;
    if (name == "since") since = value;
  }
  if (user.empty() && program.empty()) return "";
  std::string said = user.empty() ? "another user" : user;
  said += " (" + (program.empty() ? std::string("firelog") : program);
  if (!pid.empty()) said += ", process " + pid;
  said += ")";
  if (!since.empty()) said += " since " + since;
  return said;
}

// A reader's change lock, or a lone change of a process without the
// session: the lock file it locked, which must still be the one the
// directory holds when the reading is done.
class ChangeLease : public DirectoryLease {
 public:
  ChangeLease(int fd, Path file) : fd_(fd), file_(std::move(file)) {}
  ~ChangeLease() override { ::close(fd_); }
  ChangeLease(const ChangeLease&) = delete;
  ChangeLease& operator=(const ChangeLease&) = delete;
  bool intact() const override { return names(file_, fd_); }

 private:
  int fd_;
  Path file_;
};

// The session lock: the data directory itself locked alone for the run
// (a directory that holds files cannot be removed, so nothing undoes it),
// and the lock file in it, which says who holds the session and whose
// lock is the change lock.
class SessionLease : public DirectoryLease {
 public:
  SessionLease(int dir_fd, int file_fd, Path file, LockHolder holder)
      : dir_fd_(dir_fd),
        file_fd_(file_fd),
        file_(std::move(file)),
        holder_(std::move(holder)),
        since_(local_time_now()) {
    say_holder();
  }
  ~SessionLease() override {
    release_changes();
    if (names(file_, file_fd_)) (void)::ftruncate(file_fd_, 0);
    ::close(file_fd_);
    ::close(dir_fd_);
  }
  SessionLease(const SessionLease&) = delete;
  SessionLease& operator=(const SessionLease&) = delete;

  // The lock file this session holds is locked first, so a reader that
  // locked it before someone removed it is waited for; then the file the
  // directory holds now, when that is another one (a reader that came
  // after the removal locks that one).
  Status take_changes() override {
    if (holding_) return Status::ok();
    if (flock_fd(file_fd_, LOCK_EX) != 0) return lock_failure();
    if (!names(file_, file_fd_)) {
      const int fd = open_lock_file(file_, true);
      if (fd < 0 || flock_fd(fd, LOCK_EX) != 0) {
        const Status failed = lock_failure();
        if (fd >= 0) ::close(fd);
        (void)flock_fd(file_fd_, LOCK_UN);
        return failed;
      }
      before_ = file_fd_;
      file_fd_ = fd;
      say_holder();
    }
    holding_ = true;
    return Status::ok();
  }

  void release_changes() override {
    if (!holding_) return;
    (void)flock_fd(file_fd_, LOCK_UN);
    if (before_ >= 0) ::close(before_);
    before_ = -1;
    holding_ = false;
    // A lock file removed meanwhile is made again, so readers waiting for
    // it go on.
    if (!names(file_, file_fd_)) {
      const int fd = open_lock_file(file_, true);
      if (fd >= 0) {
        ::close(file_fd_);
        file_fd_ = fd;
        say_holder();
      }
    }
  }

  bool holds_changes() const override { return holding_; }

  void set_program(std::string_view program) override {
    holder_.program = std::string(program);
    say_holder();
  }

 private:
  Status lock_failure() const {
    return Status::io_error("cannot lock " + file_.string() + ": " + std::strerror(errno));
  }

  void say_holder() const {
    const std::string text = "user " + holder_.user + "\nprogram " + holder_.program + "\npid " +
                             std::to_string(::getpid()) + "\nsince " + since_ + "\n";
    if (::ftruncate(file_fd_, 0) == 0) (void)::pwrite(file_fd_, text.data(), text.size(), 0);
  }

  int dir_fd_;
  int file_fd_;
  int before_ = -1;  // the lock file before it was replaced, locked till the change ends
  Path file_;
  LockHolder holder_;
  std::string since_;
  bool holding_ = false;
};

// The file system that `path` is on, or that it would be made on when it
// is not there yet: that of the nearest directory above it that is there.
std::optional<dev_t> disk_of(const Path& path) {
  Path probe = path.empty() ? Path(".") : path;
  struct stat st;
  while (::stat(probe.c_str(), &st) != 0) {
    Path parent = probe.parent_path();
    if (parent.empty()) parent = ".";
    if (parent == probe) return std::nullopt;  // not even "/" or "." is there
    probe = parent;
  }
  return st.st_dev;
}

class RealFileSystem : public FileSystem {
 public:
  Status open(const Path& path, std::unique_ptr<OpenFile>& file) override {
    int fd = -1;
    bool made = false;
    if (Status s = open_own(path, O_RDWR | O_CREAT, "cannot open", fd, &made); !s.is_ok()) {
      return s.is_not_found() ? failure(path, "cannot open") : s;
    }
    file = std::make_unique<PosixFile>(fd, path, made);
    return Status::ok();
  }

  bool exists(const Path& path) const override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  }

  PathKind kind_of(const Path& path) const override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return PathKind::kNone;
    if (S_ISREG(st.st_mode)) return PathKind::kFile;
    if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
    if (S_ISLNK(st.st_mode)) return PathKind::kLink;
    return PathKind::kSpecial;
  }

  bool is_directory(const Path& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool same_place(const Path& a, const Path& b) const override {
    struct stat first, second;
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
      // Device and inode together identify a file, so two spellings of a path, or a link and its
      // target, compare as the same. If either cannot be looked at, the base class decides.
      return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return FileSystem::same_place(a, b);
  }

  bool same_disk(const Path& a, const Path& b) const override {
    std::optional<dev_t> first = disk_of(a);
    std::optional<dev_t> second = disk_of(b);
    return first && second && *first == *second;
  }

  Status length(const Path& path, std::uint64_t& bytes) const override {
    struct stat st;
    bytes = 0;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return Status::not_found("no file " + path.string());
      return failure(path, "cannot look at");
    }
    if (!S_ISREG(st.st_mode)) return Status::not_found("no file " + path.string());
    bytes = static_cast<std::uint64_t>(st.st_size);
    return Status::ok();
  }

  // Removed, the file stays removed after a power cut: a journal finished
  // or a hand-over taken is never found again to be done a second time.
  Status remove(const Path& path) override {
    if (::unlink(path.c_str()) != 0) {
      if (errno != ENOENT) return failure(path, "cannot delete");
      return Status::ok();
    }
    sync_directory(path.parent_path());
    return Status::ok();
  }

  Status rename(const Path& from, const Path& to) override {
    // A file that takes the place of another keeps that one's mode.
    struct stat replaced;
    if (::stat(to.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
      ::chmod(from.c_str(), replaced.st_mode & 07777);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return failure(from, "cannot rename");
    sync_directory(to.parent_path());
    return Status::ok();
  }

  Status read_piece(const Path& path, std::uint64_t offset, size_t size,
                    std::string& out) const override {
    out.clear();
    // A file of the suite's own: a link or a special file there is refused.
    int fd = -1;
    if (Status s = open_own(path, O_RDONLY, "cannot read", fd); !s.is_ok()) return s;
    out.resize(size);
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Status failed = failure(path, "cannot read");
        ::close(fd);
        out.clear();
        return failed;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    return Status::ok();
  }

  Status read_whole(const Path& path, std::string& out) const override {
    out.clear();
    int fd = -1;
    struct stat st;
    bool regular = false;
    if (Status s = open_to_read(path, fd, st, regular); !s.is_ok()) return s;
    // Read straight into a buffer of the file's size, growing it only for a
    // file that grows while it is read; a file too large for the memory
    // there is (a sparse one, say) is refused rather than end the run.
    const size_t size = regular ? static_cast<size_t>(st.st_size) : 0;
    size_t done = 0;
    try {
      out.resize(size + 1);
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return too_large(path);
    }
    for (;;) {
      if (done == out.size()) {
        try {
          out.resize(out.size() + 65536);
        } catch (const std::bad_alloc&) {
          ::close(fd);
          out.clear();
          return too_large(path);
        }
      }
      ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Status failed = failure(path, "cannot read");
        ::close(fd);
        out.clear();
        return failed;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    return Status::ok();
  }

  std::optional<unsigned> mode_of(const Path& path) const override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
  }

  // Every call is a call of the system, which takes them from any thread.
  bool writes_files_at_once() const override { return true; }

  Status view_whole(const Path& path, FileView& out) const override {
    out = FileView();
    int fd = -1;
    struct stat st;
    bool regular = false;
    if (Status s = open_to_read(path, fd, st, regular); !s.is_ok()) return s;
    // A small file is read: a mapping costs more than the copy.
    if (!regular || st.st_size < kMapFrom) {
      ::close(fd);
      return FileSystem::view_whole(path, out);
    }
    const auto size = static_cast<size_t>(st.st_size);
    // The mapping outlasts the descriptor, which can be closed at once. MAP_POPULATE brings the
    // pages in now instead of at first touch. The size cannot be 0, which mmap would refuse,
    // because smaller files went the other way above.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return FileSystem::view_whole(path, out);
    // The view takes over the mapping; its release() unmaps it with this same size.
    out = FileView(static_cast<const char*>(mapped), size);
    return Status::ok();
  }

  Status read_whole(const Path& path, WholeFile& out) const override {
    out = WholeFile();
    int fd = -1;
    struct stat st;
    bool regular = false;
    if (Status s = open_to_read(path, fd, st, regular); !s.is_ok()) return s;
    // One byte more than the file holds tells a file that grew meanwhile.
    WholeFile bytes;
    try {
      bytes = WholeFile(regular ? static_cast<size_t>(st.st_size) + 1 : 0);
    } catch (const std::bad_alloc&) {
      ::close(fd);
      return too_large(path);
    }
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Status failed = failure(path, "cannot read");
        ::close(fd);
        return failed;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!regular || done == bytes.size()) return FileSystem::read_whole(path, out);
    bytes.shrink_to(done);
    out = std::move(bytes);
    return Status::ok();
  }

  Status write_whole(const Path& path, std::string_view bytes) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return refused(path, "cannot replace", st.st_mode);
    }
    Path temp = path;
    temp += ".new";
    // The new content keeps the mode of the file it replaces.
    struct stat replaced;
    const mode_t mode = ::stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? replaced.st_mode & 07777
                            : new_file_mode(path);
    int fd = -1;
    if (Status s = create_work_file(temp, mode, fd); !s.is_ok()) return s;
    bool ok = write_fully(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    if (!ok) {
      ::unlink(temp.c_str());
      errno = saved;
      return failure(path, "cannot write");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      saved = errno;
      ::unlink(temp.c_str());
      errno = saved;
      return failure(path, "cannot replace");
    }
    sync_directory(path.parent_path());
    return Status::ok();
  }

  Status append(const Path& path, std::string_view bytes) override {
    int fd = -1;
    if (Status s = open_own(path, O_WRONLY | O_CREAT | O_APPEND, "cannot open", fd); !s.is_ok()) {
      return s.is_not_found() ? failure(path, "cannot open") : s;
    }
    return write_and_close(fd, path, bytes, false);
  }

  Status open_output(const Path& path, std::unique_ptr<OpenFile>& file) override {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return refused(path, "cannot open", st.st_mode);
      int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return failure(path, "cannot open");
      file = std::make_unique<StreamFile>(fd, path);
      return Status::ok();
    }
    int fd = open_output_file(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return failure(path, "cannot open");
    file = std::make_unique<PosixFile>(fd, path, false);
    return Status::ok();
  }

  Status check_output(const Path& path) override { return check_output_at(path, 0); }

  Status write_output(const Path& path, std::string_view bytes) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return write_whole(path, bytes);
    // A link, a device or a FIFO: written as it is. A regular file a link
    // leads to is cut to what is written.
    const bool leads_to_file = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!leads_to_file && S_ISDIR(st.st_mode)) return refused(path, "cannot write", st.st_mode);
    int fd = open_output_file(path, O_WRONLY | O_CREAT | (leads_to_file ? O_TRUNC : 0));
    if (fd < 0) return failure(path, "cannot open");
    return write_and_close(fd, path, bytes, leads_to_file);
  }

  Status append_output(const Path& path, std::string_view bytes) override {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return refused(path, "cannot open", st.st_mode);
    }
    int fd = open_output_file(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0) return failure(path, "cannot open");
    return write_and_close(fd, path, bytes, false);
  }

  Status read_input(const Path& path, std::string& out, std::uint64_t limit) const override {
    out.clear();
    // A device or directory is not opened at all: a device may never end.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
      return refused(path, "cannot read", st.st_mode);
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return Status::not_found("no file " + path.string());
      return failure(path, "cannot open");
    }
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))) {
      Status failed =
          looked ? refused(path, "cannot read", st.st_mode) : failure(path, "cannot read");
      ::close(fd);
      return failed;
    }
    char chunk[65536];
    for (;;) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Status failed = failure(path, "cannot read");
        ::close(fd);
        out.clear();
        return failed;
      }
      if (n == 0) break;
      if (out.size() + static_cast<size_t>(n) > limit) {
        ::close(fd);
        out.clear();
        return Status::invalid("cannot read " + path.string() + ": Longer than " +
                               std::to_string(limit) + " bytes");
      }
      out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return Status::ok();
  }

  // Writes `bytes` to the open `fd` of `path` in order, synced when
  // `durable`, and closes it.
  static Status write_and_close(int fd, const Path& path, std::string_view bytes, bool durable) {
    bool ok = write_stream(fd, bytes) && (!durable || ::fsync(fd) == 0);
    Status failed = ok ? Status::ok() : failure(path, "cannot write");
    ::close(fd);
    return failed;
  }

  // check_output, `depth` links from the name the user gave.
  Status check_output_at(const Path& path, int depth) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return refused(path, "cannot open", st.st_mode);
      if (!S_ISREG(st.st_mode)) {
        if (::access(path.c_str(), W_OK) != 0) return failure(path, "cannot open");
        return Status::ok();
      }
      int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0) return failure(path, "cannot open");
      ::close(fd);
      return Status::ok();
    }
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link to nothing yet: what it leads to is what would be made.
      std::error_code ec;
      Path target = std::filesystem::read_symlink(path, ec);
      if (ec || depth >= 8) return failure(path, "cannot open");
      if (target.is_relative()) target = path.parent_path() / target;
      return check_output_at(target, depth + 1);
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failure(path, "cannot open");
    ::close(fd);
    // Made new here, by this open alone: it is ours to take away again.
    ::unlink(path.c_str());
    return Status::ok();
  }

  Status list(const Path& dir, std::vector<std::string>& names) const override {
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return failure(dir, "cannot list");
    while (const dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Only plain files are listed; subfolders are left out.
      if (exists(dir / name)) names.push_back(std::move(name));
    }
    ::closedir(d);
    // readdir gives no useful order. Sorted, names that begin with date and time come oldest
    // first.
    std::sort(names.begin(), names.end());
    return Status::ok();
  }

  // Each folder made is open to its owner, and to its group as the folder
  // it is made in lets it (group_share), whatever the umask.
  Status create_directories(const Path& dir) override {
    std::vector<Path> missing;
    for (Path at = dir; !at.empty() && !is_directory(at); at = at.parent_path()) {
      missing.push_back(at);
      if (at == at.parent_path()) break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
      const mode_t mode = S_IRWXU | group_share(at->parent_path(), true);
      if (::mkdir(at->c_str(), mode) != 0) {
        if (errno == EEXIST && is_directory(*at)) continue;
        return Status::io_error("cannot make the directory " + at->string() + ": " +
                                std::strerror(errno));
      }
      // Keeps the group of a folder whose new files take its group.
      struct stat st;
      const mode_t inherited = ::stat(at->c_str(), &st) == 0 ? st.st_mode & S_ISGID : 0;
      ::chmod(at->c_str(), mode | inherited);
      // The folder is there after a power cut, with the files synced in it.
      sync_directory(at->parent_path());
    }
    if (!is_directory(dir))
      return Status::io_error("cannot make the directory " + dir.string() + ": not a directory");
    return Status::ok();
  }

  std::optional<std::uint64_t> space_left(const Path& path) const override {
    // The directory may not be there yet; the disk it will be on is.
    Path probe = path;
    struct stat st;
    while (!probe.empty() && ::stat(probe.c_str(), &st) != 0) probe = probe.parent_path();
    struct statvfs vfs;
    // nullopt means the room is unknown, not that there is none.
    if (probe.empty() || ::statvfs(probe.c_str(), &vfs) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes make 4096000. The cast comes first so that the product is worked out in 64 bits.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }

  Status lock(const Path& dir, const LockHolder& holder,
              std::unique_ptr<DirectoryLease>& lease) override {
    const Path file = dir / kLockFileName;
    const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) {
      return Status::io_error("cannot lock the data directory " + dir.string() + ": " +
                              std::strerror(errno));
    }
    // A reader looks for a session for a moment when it finds no lock file;
    // a start waits that moment out.
    int taken = -1, failure = 0;
    for (int tries = 0; tries < 20; ++tries) {
      taken = flock_fd(dir_fd, LOCK_EX | LOCK_NB);
      failure = errno;
      if (taken == 0 || failure != EWOULDBLOCK) break;
      ::usleep(10000);
    }
    if (taken != 0) {
      ::close(dir_fd);
      if (failure == EWOULDBLOCK) {
        const std::string holder = holder_of(file);
        return Status::invalid("the data directory " + dir.string() + " is in use by " +
                               (holder.empty() ? "another firelog run" : holder));
      }
      return Status::io_error("cannot lock the data directory " + dir.string() + ": " +
                              std::strerror(failure));
    }
    const int file_fd = open_lock_file(file, true);
    if (file_fd < 0) {
      const int why = errno;
      ::close(dir_fd);
      return Status::io_error(
          "cannot open the lock file " + file.string() + ": " +
          (why == EISDIR || why == ELOOP ? "not a plain file" : std::strerror(why)));
    }
    lease = std::make_unique<SessionLease>(dir_fd, file_fd, file, holder);
    return Status::ok();
  }

  Status lock_changes(const Path& dir, bool alone,
                      std::unique_ptr<DirectoryLease>& lease) override {
    const Path file = dir / kLockFileName;
    for (int waited = 0;; ++waited) {
      int fd = open_lock_file(file, false);
      if (fd < 0 && errno == ENOENT) {
        // No lock file: made here when no session holds the directory (its
        // lock held shared for that moment, so none starts meanwhile);
        // otherwise the session makes it again at its next change.
        const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd < 0) {
          return Status::io_error("cannot lock the data directory " + dir.string() + ": " +
                                  std::strerror(errno));
        }
        if (flock_fd(dir_fd, LOCK_SH | LOCK_NB) == 0) {
          fd = open_lock_file(file, true);
          if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // A directory this user cannot write: no change of this user's
            // can be under way, and none can take a lock file to show.
            ::close(dir_fd);
            lease.reset();
            return Status::ok();
          }
          if (fd >= 0) ::close(fd);
          fd = -1;
        } else if (waited >= 1000) {
          ::close(dir_fd);
          return Status::invalid("the lock file " + file.string() +
                                 " was removed while another firelog run works in the directory;" +
                                 " that run makes it again at its next change");
        } else {
          ::usleep(10000);
        }
        ::close(dir_fd);
        continue;
      }
      if (fd < 0) {
        return Status::io_error(
            "cannot open the lock file " + file.string() + ": " +
            (errno == EISDIR || errno == ELOOP ? "not a plain file" : std::strerror(errno)));
      }
      if (flock_fd(fd, alone ? LOCK_EX : LOCK_SH) != 0) {
        const int why = errno;
        ::close(fd);
        return Status::io_error("cannot lock " + file.string() + ": " + std::strerror(why));
      }
      // The file locked must still be the directory's lock file: one
      // removed or replaced meanwhile is no lock.
      if (names(file, fd)) {
        lease = std::make_unique<ChangeLease>(fd, file);
        return Status::ok();
      }
      ::close(fd);
    }
  }
};

}  // namespace

// Takes what follows the last ": ", so "cannot open /a/b: No such file or directory" gives "No
// such file or directory". A message without one comes back whole.
std::string reason_of(const Status& failure) {
  const std::string& message = failure.message();
  const size_t colon = message.rfind(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

FileSystem& real_file_system() {
  // Built on the first call, which the language makes sure happens once even among threads, and
  // shared by all callers.
  static RealFileSystem files;
  return files;
}

// Unmapping needs size_, so it comes before the reset. With mapped_ null there is nothing to
// unmap, so a second call does no harm.
void FileView::release() {
  if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
  mapped_ = nullptr;
  size_ = 0;
  copy_ = WholeFile();
}

// The exchanges leave `other` without the mapping, so that only one view ever unmaps it.
FileView::FileView(FileView&& other) noexcept
    : copy_(std::move(other.copy_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    // Must come before the members are overwritten, or the old mapping would lose its only
    // pointer. The self-assignment test keeps this from discarding the very content to be moved.
    release();
    copy_ = std::move(other.copy_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace firelog
