/*
 * Turns bytes into a lowercase hex SHA-256 digest through libcrypto, with one context per object
 * that its hashes reuse.
 */
#include "shared/sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace firelog {
namespace {

std::string hex_of(const unsigned char* digest, unsigned int size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(size * 2, '0');
  // The high four bits go first, so byte 0x3a becomes "3a".
  for (unsigned int k = 0; k < size; ++k) {
    hex[2 * k] = kDigits[digest[k] >> 4];
    hex[2 * k + 1] = kDigits[digest[k] & 15];
  }
  return hex;
}

}  // namespace

// libcrypto's digests fail only when it cannot get memory, which nothing of
// the suite survives either.
Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_) std::abort();
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

std::string Sha256::hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // Init starts the digest afresh, so an earlier call leaves nothing behind; Final sets size to
  // 32, which makes 64 digits.
  if (EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context_, digest, &size) != 1) {
    std::abort();
  }
  return hex_of(digest, size);
}

std::string sha256_hex(std::string_view bytes) { return Sha256().hex(bytes); }

}  // namespace firelog
