#include "platform/printer.h"

#include <string>

namespace firelog {

Status Printer::print_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  return send(line);
}

Status FilePrinter::send(std::string_view bytes) {
  if (!file_) {
    if (Status s = files_.open(path_, file_); !s.is_ok()) return s;
  }
  return file_->append(bytes);
}

Status MemoryPrinter::send(std::string_view bytes) {
  if (failure_) return Status::io_error(*failure_);
  text_ += bytes;
  return Status::ok();
}

}  // namespace firelog
