#include "app/shown_output.h"

#include "base/common.h"

namespace firelog {

ShownOutput::int_type ShownOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  xsputn(&ch, 1);
  return c;
}

// Each piece is handed on as it comes, so that what the target shows at
// once (standard error, a progress line) still is.
std::streamsize ShownOutput::xsputn(const char* s, std::streamsize n) {
  shown_.clear();
  append_shown(std::string_view(s, static_cast<size_t>(n)), shown_, true);
  target_.write(shown_.data(), static_cast<std::streamsize>(shown_.size()));
  return target_ ? n : 0;
}

int ShownOutput::sync() {
  target_.flush();
  return target_ ? 0 : -1;
}

}  // namespace firelog
