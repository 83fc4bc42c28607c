#include "platform/file_version_info.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace platform {
namespace {

constexpr size_t kHeaderSize = 6;    // length, value length, type.
constexpr size_t kFixedOffset = 40;  // Header, key and padding.
constexpr size_t kChunk = 1 << 20;

// The key in UTF-16LE bytes, built at run time so that this program's own image does not carry
// a ready-made copy of it next to a signature.
std::string KeyBytes() {
  const char* key = "VS_VERSION_INFO";
  std::string bytes;
  for (const char* p = key; *p; ++p) {
    bytes.push_back(*p);
    bytes.push_back('\0');
  }
  bytes.append(2, '\0');
  return bytes;
}

bool ValidBlockAt(const std::string& data, size_t key_pos, uint16_t* length) {
  if (key_pos < kHeaderSize)
    return false;
  const size_t start = key_pos - kHeaderSize;
  if (start + kFixedOffset + sizeof(FixedFileInfo) > data.size())
    return false;
  uint16_t len, value_len;
  std::memcpy(&len, data.data() + start, 2);
  std::memcpy(&value_len, data.data() + start + 2, 2);
  uint32_t signature;
  std::memcpy(&signature, data.data() + start + kFixedOffset, 4);
  if (value_len != sizeof(FixedFileInfo) || signature != kFixedFileInfoSignature ||
      len < kFixedOffset + sizeof(FixedFileInfo)) {
    return false;
  }
  *length = len;
  return true;
}

// Finds the version block and returns its bytes.
std::optional<std::string> FindBlock(std::wstring_view path) {
  File file;
  if (!file.Open(path, FileAccess::kRead, FileShare::kReadWrite, CreateDisposition::kOpenExisting)) {
    return std::nullopt;
  }
  const std::string key = KeyBytes();
  std::string window;  // Carries the tail of the previous chunk so that a block may straddle two.
  std::vector<char> chunk(kChunk);
  for (;;) {
    const int64_t n = file.Read(chunk.data(), chunk.size());
    if (n <= 0)
      break;
    window.append(chunk.data(), static_cast<size_t>(n));
    size_t pos = 0;
    while ((pos = window.find(key, pos)) != std::string::npos) {
      uint16_t length = 0;
      if (ValidBlockAt(window, pos, &length)) {
        const size_t start = pos - kHeaderSize;
        // Read on when the block runs past the window.
        while (window.size() < start + length) {
          const int64_t more = file.Read(chunk.data(), chunk.size());
          if (more <= 0)
            return std::nullopt;
          window.append(chunk.data(), static_cast<size_t>(more));
        }
        return window.substr(start, length);
      }
      ++pos;
    }
    // Keep enough of the tail for a block that starts near the end of this window.
    const size_t keep = kFixedOffset + sizeof(FixedFileInfo) + kHeaderSize;
    if (window.size() > keep) {
      window.erase(0, window.size() - keep);
    }
  }
  return std::nullopt;
}

}  // namespace

uint32_t GetFileVersionInfoSize(std::wstring_view path) {
  const auto block = FindBlock(path);
  return block ? static_cast<uint32_t>(block->size()) : 0;
}

bool GetFileVersionInfo(std::wstring_view path, uint32_t size, void* buffer) {
  const auto block = FindBlock(path);
  if (!block || size == 0 || !buffer)
    return false;
  std::memcpy(buffer, block->data(), std::min<size_t>(size, block->size()));
  return true;
}

bool QueryFixedFileInfo(const void* block, uint32_t size, FixedFileInfo* info) {
  if (!block || size < kFixedOffset + sizeof(FixedFileInfo))
    return false;
  const char* bytes = static_cast<const char*>(block);
  uint16_t value_len;
  std::memcpy(&value_len, bytes + 2, 2);
  if (value_len != sizeof(FixedFileInfo))
    return false;
  std::memcpy(info, bytes + kFixedOffset, sizeof(FixedFileInfo));
  return info->signature == kFixedFileInfoSignature;
}

}  // namespace platform
