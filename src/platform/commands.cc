/*
 * Starts another program, waits for it and turns its ending into a Status. Input and error text
 * travel through in-memory files rather than pipes: the input is stored whole before the start and
 * the error text read after the end, so neither side can block on a full pipe. One shared object
 * serves all callers and keeps nothing between runs.
 */
#include "platform/commands.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace firelog {
namespace {

// A file in memory that a child reads or writes as one of its standard
// streams; closed when the object goes.
class MemoryFd {
 public:
  // Close-on-exec keeps this descriptor out of the child; the copies dup2 makes on 0 and 2 lack
  // the flag and stay open there.
  MemoryFd() : fd_(::memfd_create("firelog", MFD_CLOEXEC)) {}
  ~MemoryFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFd(const MemoryFd&) = delete;
  MemoryFd& operator=(const MemoryFd&) = delete;
  int fd() const { return fd_; }

  bool write_all(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    // The child's copy shares this file offset, so without the rewind it would read from the end
    // and find no input.
    return ::lseek(fd_, 0, SEEK_SET) == 0;
  }

  std::string read_all() const {
    std::string out;
    if (::lseek(fd_, 0, SEEK_SET) != 0) return out;
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return out;
      out.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
};

// Skips leading blanks and newlines: "\n lp: failed\nmore" gives "lp: failed", and blank text
// gives an empty string.
std::string first_line(const std::string& text) {
  size_t start = text.find_first_not_of(" \n");
  if (start == std::string::npos) return {};
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class SystemCommands : public Commands {
 public:
  Status run(const std::vector<std::string>& argv, std::string_view input) override {
    if (argv.empty()) return Status::invalid("no program to run");
    const std::string& name = argv.front();
    MemoryFd in, err;
    if (in.fd() < 0 || err.fd() < 0 || !in.write_all(input)) {
      return Status::io_error("cannot start " + name + ": " + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd(), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The argument vector must end in a null pointer; the others point into `argv`, which outlives
    // the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, name.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so `spawned` is examined here, not errno.
    if (spawned != 0) {
      return Status::io_error("cannot start " + name + ": " +
                              (spawned == ENOENT ? std::string("not found on PATH")
                                                 : std::string(std::strerror(spawned))));
    }
    int wstatus = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    while (::waitpid(pid, &wstatus, 0) < 0) {
      if (errno != EINTR) return Status::io_error(name + " was lost: " + std::strerror(errno));
    }
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) return Status::ok();
    // Without wait options only ended children are reported, so one that did not exit was killed
    // by a signal.
    std::string how = WIFEXITED(wstatus)
                          ? "ended with status " + std::to_string(WEXITSTATUS(wstatus))
                          : "was stopped by signal " + std::to_string(WTERMSIG(wstatus));
    std::string said = first_line(err.read_all());
    return Status::io_error(name + " " + how + (said.empty() ? "" : ": " + said));
  }
};

}  // namespace

Commands& system_commands() {
  static SystemCommands commands;
  return commands;
}

}  // namespace firelog
