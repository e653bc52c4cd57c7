#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace firelog {

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

Status DirectoryLock::acquire(const std::filesystem::path& dir) {
  std::filesystem::path file = dir / kLockFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return Status::io_error("cannot open the lock file " + file.string() + ": " +
                            std::strerror(errno));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    if (errno == EWOULDBLOCK) {
      return Status::invalid("the data directory " + dir.string() +
                             " is in use by another firelog run");
    }
    return Status::io_error("cannot lock the data directory " + dir.string() + ": " +
                            std::strerror(errno));
  }
  fd_ = fd;
  return Status::ok();
}

Status DirectoryLock::create_and_acquire(const std::filesystem::path& dir, std::string_view what) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    return Status::io_error("cannot use the " + std::string(what) + " " + dir.string() + ": " +
                            (ec ? ec.message() : "not a directory"));
  }
  return acquire(dir);
}

}  // namespace firelog
