// The outcome of an operation on the machine: done, or why not, in words a
// person can act on.
#pragma once

#include <string>
#include <utility>

namespace firelog {

class [[nodiscard]] Status {
 public:
  enum class Code { kOk, kNotFound, kCorruption, kIOError, kInvalid, kVolumeFull };

  Status() = default;
  static Status ok() { return Status(); }
  static Status not_found(std::string m) { return Status(Code::kNotFound, std::move(m)); }
  static Status corruption(std::string m) { return Status(Code::kCorruption, std::move(m)); }
  static Status io_error(std::string m) { return Status(Code::kIOError, std::move(m)); }
  static Status invalid(std::string m) { return Status(Code::kInvalid, std::move(m)); }
  // No room left on the disk or diskette for what was to be written.
  static Status volume_full(std::string m) { return Status(Code::kVolumeFull, std::move(m)); }

  bool is_ok() const { return code_ == Code::kOk; }
  bool is_not_found() const { return code_ == Code::kNotFound; }
  bool is_volume_full() const { return code_ == Code::kVolumeFull; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  Code code_ = Code::kOk;
  std::string message_;
};

}  // namespace firelog
