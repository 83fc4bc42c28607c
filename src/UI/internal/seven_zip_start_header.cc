/*
 * Checks a 7z start header by reading the file's first 32 bytes, matching the signature, and
 * recomputing a bitwise CRC-32 over the covered bytes against the stored value.
 */
#include "UI/internal/seven_zip_start_header.h"

#include <cstdint>
#include <cstring>

#include "platform/file.h"

namespace install::internal {
namespace {

constexpr unsigned char kSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr size_t kStartHeaderSize = 32;
// The CRC at bytes 8..11 covers bytes 12..31.
constexpr size_t kCrcAt = 8;
constexpr size_t kCoveredFrom = 12;

// The CRC-32 of 7z (and zip): reflected polynomial 0xEDB88320.
uint32_t Crc32(const unsigned char* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

bool StartHeaderCrcHolds(std::wstring_view archive) {
  platform::File file;
  if (!file.Open(archive, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                 platform::CreateDisposition::kOpenExisting))
    return true;
  unsigned char header[kStartHeaderSize];
  if (file.Read(header, sizeof header) != static_cast<int64_t>(sizeof header) ||
      std::memcmp(header, kSignature, sizeof kSignature) != 0)
    return true;
  // The stored value is little-endian: bytes 01 02 03 04 give 0x04030201.
  const uint32_t stored =
      static_cast<uint32_t>(header[kCrcAt]) | static_cast<uint32_t>(header[kCrcAt + 1]) << 8 |
      static_cast<uint32_t>(header[kCrcAt + 2]) << 16 | static_cast<uint32_t>(header[kCrcAt + 3]) << 24;
  // Covers 20 bytes, 12 through 31.
  return Crc32(header + kCoveredFrom, kStartHeaderSize - kCoveredFrom) == stored;
}

}  // namespace install::internal
