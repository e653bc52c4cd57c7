// SHA-256 digests, for the chain of the audit log's lines.
#pragma once

#include <string>
#include <string_view>

namespace firelog {

// The SHA-256 digest of `bytes` as 64 hexadecimal digits in small letters.
std::string sha256_hex(std::string_view bytes);

}  // namespace firelog
