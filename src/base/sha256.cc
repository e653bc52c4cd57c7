#include "base/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace firelog {
namespace {

void hex_of(const unsigned char* digest, unsigned int size, std::string& hex) {
  static constexpr char kDigits[] = "0123456789abcdef";
  hex.resize(size * 2);
  for (unsigned int k = 0; k < size; ++k) {
    hex[2 * k] = kDigits[digest[k] >> 4];
    hex[2 * k + 1] = kDigits[digest[k] & 15];
  }
}

}  // namespace

// libcrypto's digests fail only when it cannot get memory, which nothing of
// the suite survives either.
// The algorithm is fetched once: fetched at each digest it would cost more
// than the digest of a line.
Sha256::Sha256() : sha256_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), context_(EVP_MD_CTX_new()) {
  if (!sha256_ || !context_) std::abort();
}

Sha256::~Sha256() {
  EVP_MD_CTX_free(context_);
  EVP_MD_free(sha256_);
}

std::string Sha256::hex(std::string_view bytes) {
  std::string out;
  hex_into(bytes, out);
  return out;
}

void Sha256::hex_into(std::string_view bytes, std::string& out) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestInit_ex2(context_, sha256_, nullptr) != 1 ||
      EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context_, digest, &size) != 1) {
    std::abort();
  }
  hex_of(digest, size, out);
}

std::string sha256_hex(std::string_view bytes) { return Sha256().hex(bytes); }

}  // namespace firelog
