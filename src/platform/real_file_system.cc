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
#include <optional>
#include <utility>

#include "platform/file_system.h"

namespace firelog {
namespace {

using Path = std::filesystem::path;

Status failure(const Path& path, const char* what) {
  const bool full = errno == ENOSPC || errno == EDQUOT;
  std::string message = std::string(full ? "no room to write" : what) + " " + path.string() + ": " +
                        std::strerror(errno);
  if (full) return Status::volume_full(std::move(message));
  return Status::io_error(std::move(message));
}

// Writes from this length on are started on their way to the disk at once.
constexpr size_t kStartWritingFrom = size_t{1} << 20;

// Files from this length on are mapped to be viewed whole.
constexpr off_t kMapFrom = off_t{256} << 10;

// Opens `path` to be read whole, with its status and whether it is a plain
// file; not_found when there is no such file.
Status open_to_read(const Path& path, int& fd, struct stat& st, bool& regular) {
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Status::not_found("no file " + path.string());
    return failure(path, "cannot open");
  }
  regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  return Status::ok();
}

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

// Opens `path` with `flags`, creating it when absent with the mode of a new
// file, set as it is whatever the umask; -1 with errno on failure.
int open_or_create(const Path& path, int flags) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    const mode_t mode = new_file_mode(path);
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // The umask may have taken the group's bits; the mode is set as meant.
      ::fchmod(fd, mode);
      return fd;
    }
    if (errno != EEXIST) return -1;
    // Made meanwhile by another run: opened as it is.
  }
  return -1;
}

// Best effort: the rename itself is done; this makes it survive a power cut.
void sync_directory(const Path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class PosixFile : public OpenFile {
 public:
  PosixFile(int fd, Path path) : fd_(fd), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::uint64_t length() const override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
  }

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

  Status write_at(std::uint64_t offset, std::string_view bytes) override {
    return write(offset, bytes, length());
  }

  // The length asked once: an append writes where the file ends.
  Status append(std::string_view bytes) override {
    const std::uint64_t end = length();
    return write(end, bytes, end);
  }

  Status sync() override {
    if (::fsync(fd_) != 0) return failure(path_, "cannot sync");
    return Status::ok();
  }

 private:
  // Writes `bytes` at `offset` of the file `before` bytes long.
  Status write(std::uint64_t offset, std::string_view bytes, std::uint64_t before) {
    if (!write_fully(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset))) {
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
};

class FlockLease : public DirectoryLease {
 public:
  explicit FlockLease(int fd) : fd_(fd) {}
  ~FlockLease() override { ::close(fd_); }
  FlockLease(const FlockLease&) = delete;
  FlockLease& operator=(const FlockLease&) = delete;

 private:
  int fd_;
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
    int fd = open_or_create(path, O_RDWR);
    if (fd < 0) return failure(path, "cannot open");
    file = std::make_unique<PosixFile>(fd, path);
    return Status::ok();
  }

  bool exists(const Path& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  bool is_directory(const Path& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool same_place(const Path& a, const Path& b) const override {
    struct stat first, second;
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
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
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return Status::not_found("no file " + path.string());
      return failure(path, "cannot look at");
    }
    if (!S_ISREG(st.st_mode)) return Status::not_found("no file " + path.string());
    bytes = static_cast<std::uint64_t>(st.st_size);
    return Status::ok();
  }

  Status remove(const Path& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failure(path, "cannot delete");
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

  Status read_whole(const Path& path, std::string& out) const override {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return Status::not_found("no file " + path.string());
      return failure(path, "cannot open");
    }
    // Read straight into a buffer of the file's size, growing it only for a
    // file that grows while it is read.
    struct stat st;
    size_t size = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<size_t>(st.st_size);
    out.resize(size + 1);
    size_t done = 0;
    for (;;) {
      if (done == out.size()) out.resize(out.size() + 65536);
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
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return FileSystem::view_whole(path, out);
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
    WholeFile bytes(regular ? static_cast<size_t>(st.st_size) + 1 : 0);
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
    Path temp = path;
    temp += ".new";
    // The new content keeps the mode of the file it replaces.
    struct stat replaced;
    const mode_t mode = ::stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? replaced.st_mode & 07777
                            : new_file_mode(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    if (fd < 0) return failure(temp, "cannot create");
    ::fchmod(fd, mode);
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
    int fd = open_or_create(path, O_WRONLY | O_APPEND);
    if (fd < 0) return failure(path, "cannot open");
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        Status failed = failure(path, "cannot write");
        ::close(fd);
        return failed;
      }
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    return Status::ok();
  }

  Status list(const Path& dir, std::vector<std::string>& names) const override {
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return failure(dir, "cannot list");
    while (const dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (exists(dir / name)) names.push_back(std::move(name));
    }
    ::closedir(d);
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
    if (probe.empty() || ::statvfs(probe.c_str(), &vfs) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }

  Status lock(const Path& dir, std::unique_ptr<DirectoryLease>& lease) override {
    Path file = dir / kLockFileName;
    int fd = open_or_create(file, O_RDWR);
    if (fd < 0) {
      return Status::io_error("cannot open the lock file " + file.string() + ": " +
                              std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int failure = errno;
      ::close(fd);
      if (failure == EWOULDBLOCK) {
        return Status::invalid("the data directory " + dir.string() +
                               " is in use by another firelog run");
      }
      return Status::io_error("cannot lock the data directory " + dir.string() + ": " +
                              std::strerror(failure));
    }
    lease = std::make_unique<FlockLease>(fd);
    return Status::ok();
  }
};

}  // namespace

std::string reason_of(const Status& failure) {
  const std::string& message = failure.message();
  const size_t colon = message.rfind(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

FileSystem& real_file_system() {
  static RealFileSystem files;
  return files;
}

void FileView::release() {
  if (mapped_) ::munmap(const_cast<char*>(mapped_), size_);
  mapped_ = nullptr;
  size_ = 0;
  copy_ = WholeFile();
}

FileView::FileView(FileView&& other) noexcept
    : copy_(std::move(other.copy_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    release();
    copy_ = std::move(other.copy_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace firelog
