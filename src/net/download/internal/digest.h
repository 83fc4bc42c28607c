// A running digest of a package through OpenSSL, only to compare a downloaded package with the
// digest its source publishes.
//
//   net::internal::Digest sha256(net::internal::DigestKind::kSha256);
//   sha256.Update(data, size);
//   std::string hex = sha256.FinishHex();  // lower-case hexadecimal
#ifndef NET_DOWNLOAD_INTERNAL_DIGEST_H_
#define NET_DOWNLOAD_INTERNAL_DIGEST_H_

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace net::internal {

enum class DigestKind { kMd5, kSha256 };

class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Update(const void* data, size_t size);
  // Ends the digest; the object must not be updated afterwards. Empty when OpenSSL failed.
  std::string FinishHex();

 private:
  evp_md_ctx_st* context_;
  bool ok_;
};

}  // namespace net::internal

#endif  // NET_DOWNLOAD_INTERNAL_DIGEST_H_
