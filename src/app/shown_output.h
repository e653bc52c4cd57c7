// What the tools write to the terminal (standard output and error), shown
// as the screen shows text: printable ASCII and line ends as they are, every
// other byte as \xNN. A value from the files, a back-up or a CSV file can
// hold escape codes (ESC ] 0; ... BEL retitles the window, others move the
// cursor or rewrite what is shown); written raw they would act on the
// terminal of whoever reads the output.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace firelog {

// A stream buffer that passes what is written to `target` shown so.
class ShownOutput : public std::streambuf {
 public:
  explicit ShownOutput(std::ostream& target) : target_(target) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::ostream& target_;
  std::string shown_;
};

// An output stream over a ShownOutput.
class ShownStream : public std::ostream {
 public:
  explicit ShownStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
    // Standard error stays written at once.
    if (target.flags() & std::ios::unitbuf) setf(std::ios::unitbuf);
  }
  ~ShownStream() override { flush(); }

 private:
  ShownOutput buffer_;
};

}  // namespace firelog
