/*
 * Wraps one OpenSSL digest context, MD5 or SHA-256 by `kind`, fed in pieces and ended as
 * lower-case hex. Any OpenSSL failure clears `ok_`, after which Update does nothing and FinishHex
 * returns an empty string.
 */
#include "net/download/internal/digest.h"

#include <openssl/evp.h>

namespace net::internal {

Digest::Digest(DigestKind kind) : context_(EVP_MD_CTX_new()) {
  const EVP_MD* type = kind == DigestKind::kMd5 ? EVP_md5() : EVP_sha256();
  ok_ = context_ && EVP_DigestInit_ex(context_, type, nullptr) == 1;
}

Digest::~Digest() {
  EVP_MD_CTX_free(context_);
}

void Digest::Update(const void* data, size_t size) {
  if (ok_ && EVP_DigestUpdate(context_, data, size) != 1)
    ok_ = false;
}

std::string Digest::FinishHex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!ok_ || EVP_DigestFinal_ex(context_, digest, &length) != 1)
    return std::string();
  // Finishing once clears `ok_`, so a second FinishHex returns empty instead of finalizing the
  // context again.
  ok_ = false;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

}  // namespace net::internal
