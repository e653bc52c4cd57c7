#include "platform/printer.h"

#include <string>

namespace firelog {

Status Printer::print_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  return send(line);
}

Status FilePrinter::open_file(std::unique_ptr<OpenFile>& file) {
  if (Status s = files_.open(path_, file); !s.is_ok()) {
    return Status::io_error("cannot open printer file " + path_.string() + ": " + reason_of(s));
  }
  return Status::ok();
}

Status FilePrinter::check() {
  if (file_) return Status::ok();
  const bool there = files_.exists(path_);
  std::unique_ptr<OpenFile> file;
  if (Status s = open_file(file); !s.is_ok()) return s;
  file.reset();
  return there ? Status::ok() : files_.remove(path_);
}

Status FilePrinter::send(std::string_view bytes) {
  if (!file_) {
    if (Status s = open_file(file_); !s.is_ok()) return s;
  }
  if (Status s = file_->append(bytes); !s.is_ok()) {
    std::string message = "cannot write printer file " + path_.string() + ": " + reason_of(s);
    return s.is_volume_full() ? Status::volume_full(message) : Status::io_error(message);
  }
  return Status::ok();
}

Status MemoryPrinter::send(std::string_view bytes) {
  if (failure_) return Status::io_error(*failure_);
  text_ += bytes;
  return Status::ok();
}

}  // namespace firelog
