#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace firelog {
namespace {

std::string describe(const std::filesystem::path& path, const char* what) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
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

Status sync_directory(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return Status::ok();  // best effort: the rename itself is done
  ::fsync(fd);
  ::close(fd);
  return Status::ok();
}

}  // namespace

RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), record_length_(other.record_length_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    record_length_ = other.record_length_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

Status RecordFile::open(const std::filesystem::path& path, int record_length) {
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Status::io_error(describe(path, "cannot open"));
  fd_ = fd;
  record_length_ = record_length;
  path_ = path;
  return Status::ok();
}

void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint64_t RecordFile::length() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool RecordFile::read(std::int64_t r, std::string& out) const {
  // A record past the last whole one ends the reads below short; no need to
  // ask the file's length on every read of a search.
  if (fd_ < 0 || r < 1) return false;
  std::string record(static_cast<size_t>(record_length_), ' ');
  off_t offset = static_cast<off_t>(r - 1) * record_length_;
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = ::pread(fd_, record.data() + done, record.size() - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  out.swap(record);
  return true;
}

Status RecordFile::write(std::int64_t r, std::string_view bytes) {
  if (fd_ < 0) return Status::io_error("file not open: " + path_.string());
  if (r < 1) return Status::invalid("record number below 1 in " + path_.string());
  if (bytes.size() > static_cast<size_t>(record_length_)) bytes = bytes.substr(0, record_length_);
  off_t offset = static_cast<off_t>(r - 1) * record_length_;
  std::string whole;
  if (r > record_count()) {
    whole.assign(static_cast<size_t>(record_length_), ' ');
    whole.replace(0, bytes.size(), bytes);
    bytes = whole;
  }
  const std::uint64_t before = length();
  if (!write_fully(fd_, bytes.data(), bytes.size(), offset)) {
    int failure = errno;
    // A write cut short must not leave part of a record at the end.
    if (length() > before && ::ftruncate(fd_, static_cast<off_t>(before)) != 0) {
      // The failed write is what is told; a tail that stays is cut off by
      // the next write of the record.
    }
    errno = failure;
    if (failure == ENOSPC || failure == EDQUOT) {
      return Status::volume_full(describe(path_, "no room to write"));
    }
    return Status::io_error(describe(path_, "cannot write"));
  }
  return Status::ok();
}

Status RecordFile::sync() {
  if (fd_ >= 0 && ::fsync(fd_) != 0) return Status::io_error(describe(path_, "cannot sync"));
  return Status::ok();
}

bool Directory::exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path(name), ec);
}

std::uint64_t Directory::length(std::string_view name) const {
  std::error_code ec;
  auto size = std::filesystem::file_size(path(name), ec);
  return ec ? 0 : size;
}

Status Directory::remove(std::string_view name) const {
  if (::unlink(path(name).c_str()) != 0 && errno != ENOENT) {
    return Status::io_error(describe(path(name), "cannot delete"));
  }
  return Status::ok();
}

Status Directory::rename(std::string_view from, std::string_view to) const {
  if (::rename(path(from).c_str(), path(to).c_str()) != 0) {
    return Status::io_error(describe(path(from), "cannot rename"));
  }
  return sync_directory(root_);
}

Status Directory::open(std::string_view name, int record_length, RecordFile& file) const {
  // A rebuild interrupted between giving up the data file and renaming its
  // work file over it leaves the live records only in the work file: the
  // work file takes the data file's name before anything opens it.
  constexpr std::string_view kData = ".DAT";
  if (name.size() > kData.size() && name.ends_with(kData) && !exists(name)) {
    std::string work(name.substr(0, name.size() - kData.size()));
    work += ".TMP";
    if (exists(work)) {
      Status status = rename(work, name);
      if (!status.is_ok()) return status;
    }
  }
  return file.open(path(name), record_length);
}

std::optional<std::string> Directory::read_all(std::string_view name) const {
  std::string out;
  if (!read_whole(name, out).is_ok()) return std::nullopt;
  return out;
}

Status Directory::read_whole(std::string_view name, std::string& out) const {
  out.clear();
  std::filesystem::path file = path(name);
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Status::not_found("no file " + file.string());
    return Status::io_error(describe(file, "cannot open"));
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Status failed = Status::io_error(describe(file, "cannot read"));
      ::close(fd);
      out.clear();
      return failed;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return Status::ok();
}

Status Directory::write_all(std::string_view name, std::string_view bytes) const {
  std::filesystem::path target = path(name);
  std::filesystem::path temp = target;
  temp += ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Status::io_error(describe(temp, "cannot create"));
  bool ok = write_fully(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
  int saved = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    errno = saved;
    return Status::io_error(describe(target, "cannot write"));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Status::io_error(describe(target, "cannot replace"));
  }
  return sync_directory(root_);
}

Status Directory::copy_to(std::string_view name, const Directory& target,
                          std::string_view target_name) const {
  std::string bytes;
  if (Status s = read_whole(name, bytes); !s.is_ok()) return s;
  return target.write_all(target_name, bytes);
}

}  // namespace firelog
