/*
 * Turns lines and form feeds into bytes for send(), which each kind of printer supplies. The
 * buffered kind opens its output at the first send, gathers bytes in held_ and appends them in
 * flush(). While file_ is null, held_ is empty, so flushing or closing an unused printer does
 * nothing.
 */
#include "platform/printer.h"

#include <string>

namespace firelog {

Status Printer::print_line(std::string_view text) {
  if (Status s = send(text); !s.is_ok()) return s;
  return send("\n");
}

Status Printer::form_feed() {
  if (Status s = send("\x0C"); !s.is_ok()) return s;
  return flush();
}

BufferedPrinter::BufferedPrinter() = default;

BufferedPrinter::~BufferedPrinter() {
  // Not flush(): its failure message calls output_name(), whose override is already gone during
  // this destructor.
  if (file_ && !held_.empty()) (void)file_->append(held_);
}

Status BufferedPrinter::send(std::string_view bytes) {
  if (!file_) {
    if (Status s = open_output(file_); !s.is_ok()) {
      // Keeps output_open() false, so the next send tries to open again.
      file_.reset();
      return s;
    }
    held_.reserve(kHeld);
  }
  // Written out before it would outgrow its room; a failure loses these
  // bytes with the held ones.
  if (held_.size() + bytes.size() > kHeld) {
    // With 262140 bytes held, 4 more still fit; 5 flush first.
    if (Status s = flush(); !s.is_ok()) return s;
  }
  held_ += bytes;
  return Status::ok();
}

Status BufferedPrinter::flush() {
  if (!file_ || held_.empty()) return Status::ok();
  Status s = file_->append(held_);
  held_.clear();
  if (s.is_ok()) return s;
  std::string message = "cannot write " + output_name() + ": " + reason_of(s);
  return s.is_volume_full() ? Status::volume_full(message) : Status::io_error(message);
}

Status BufferedPrinter::close_output() {
  Status s = flush();
  file_.reset();
  return s;
}

Status FilePrinter::open_output(std::unique_ptr<OpenFile>& file) {
  if (Status s = own_ ? files_.open(path_, file) : files_.open_output(path_, file); !s.is_ok()) {
    return Status::io_error("cannot open printer file " + path_.string() + ": " + reason_of(s));
  }
  return Status::ok();
}

Status FilePrinter::check() {
  if (output_open()) return Status::ok();
  if (own_) {
    // Asked before the open, which creates a missing file; only a file made by this check is
    // removed below.
    const bool there = files_.kind_of(path_) != PathKind::kNone;
    std::unique_ptr<OpenFile> file;
    if (Status s = open_output(file); !s.is_ok()) return s;
    file.reset();
    return there ? Status::ok() : files_.remove(path_);
  }
  if (Status s = files_.check_output(path_); !s.is_ok()) {
    return Status::io_error("cannot open printer file " + path_.string() + ": " + reason_of(s));
  }
  return Status::ok();
}

Status MemoryPrinter::send(std::string_view bytes) {
  if (failure_) return Status::io_error(*failure_);
  text_ += bytes;
  return Status::ok();
}

}  // namespace firelog
