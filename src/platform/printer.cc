#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace firelog {

Status Printer::print_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  return append(line);
}

Status Printer::form_feed() { return append("\x0C"); }

Status Printer::append(std::string_view bytes) {
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    return Status::io_error("cannot open printer file " + path_.string() + ": " +
                            std::strerror(errno));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return Status::io_error("cannot write printer file " + path_.string());
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return Status::ok();
}

}  // namespace firelog
