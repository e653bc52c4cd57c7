// SHA-256 digests, for the chain of the audit log's lines.
#pragma once

#include <string>
#include <string_view>

struct evp_md_ctx_st;
struct evp_md_st;

namespace firelog {

// The SHA-256 digest of `bytes` as 64 hexadecimal digits in small letters.
std::string sha256_hex(std::string_view bytes);

// The same for many pieces one after another, with the work space of the
// digest set up once rather than for each.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  std::string hex(std::string_view bytes);
  // The same into `out`, whose room is used again.
  void hex_into(std::string_view bytes, std::string& out);

 private:
  evp_md_st* sha256_;
  evp_md_ctx_st* context_;
};

}  // namespace firelog
