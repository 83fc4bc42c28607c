// MD5 (RFC 1321), only to compare a downloaded package with the digest its source publishes.
//
//   net::internal::Md5 md5;
//   md5.Update(data, size);
//   std::string hex = md5.FinishHex();  // 32 lower-case hexadecimal digits
#ifndef NET_DOWNLOAD_INTERNAL_MD5_H_
#define NET_DOWNLOAD_INTERNAL_MD5_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace net::internal {

class Md5 {
 public:
  Md5();
  void Update(const void* data, size_t size);
  // Ends the digest; the object must not be updated afterwards.
  std::string FinishHex();

 private:
  void Transform(const uint8_t block[64]);

  uint32_t state_[4];
  uint64_t length_ = 0;  // Bytes so far.
  uint8_t buffer_[64];
};

}  // namespace net::internal

#endif  // NET_DOWNLOAD_INTERNAL_MD5_H_
