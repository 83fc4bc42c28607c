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

bool ReadAt(File& file, int64_t offset, void* buffer, size_t size) {
  if (!file.Seek(offset))
    return false;
  char* p = static_cast<char*>(buffer);
  while (size > 0) {
    const int64_t n = file.Read(p, size);
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

template <typename T>
T LoadAt(const std::vector<char>& bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Our executables are ELF files and keep the record in the section ".corvane_version"; reading the
// section is exact, where a scan could meet a look-alike among the program's constants. nullopt
// when the file is no 64-bit little-endian ELF file (then the caller scans); an empty string when
// it is one without a record.
std::optional<std::string> BlockFromElfSection(File& file) {
  std::vector<char> header(64);
  if (!ReadAt(file, 0, header.data(), header.size()))
    return std::nullopt;
  if (std::memcmp(header.data(),
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      header[4] != 2 /* 64-bit */ || header[5] != 1 /* LE */) {
    return std::nullopt;
  }
  const auto section_offset = LoadAt<uint64_t>(header, 0x28);
  const auto entry_size = LoadAt<uint16_t>(header, 0x3A);
  const auto count = LoadAt<uint16_t>(header, 0x3C);
  const auto names_index = LoadAt<uint16_t>(header, 0x3E);
  constexpr size_t kSectionHeaderSize = 64;
  if (entry_size != kSectionHeaderSize || count == 0 || names_index >= count || count > 4096)
    return std::string();
  std::vector<char> sections(static_cast<size_t>(count) * kSectionHeaderSize);
  if (!ReadAt(file, static_cast<int64_t>(section_offset), sections.data(), sections.size()))
    return std::string();
  auto field64 = [&](size_t index, size_t offset) {
    return LoadAt<uint64_t>(sections, index * kSectionHeaderSize + offset);
  };
  const uint64_t names_offset = field64(names_index, 0x18);
  const uint64_t names_size = field64(names_index, 0x20);
  if (names_size > (1u << 20))
    return std::string();
  std::vector<char> names(static_cast<size_t>(names_size) + 1, '\0');
  if (!ReadAt(file, static_cast<int64_t>(names_offset), names.data(), static_cast<size_t>(names_size))) {
    return std::string();
  }
  for (size_t i = 0; i < count; ++i) {
    const auto name = LoadAt<uint32_t>(sections, i * kSectionHeaderSize);
    if (name >= names_size || std::strcmp(names.data() + name, ".corvane_version") != 0)
      continue;
    const uint64_t offset = field64(i, 0x18);
    const uint64_t size = field64(i, 0x20);
    if (size < kFixedOffset + sizeof(FixedFileInfo) || size > (1u << 16))
      return std::string();
    std::string block(static_cast<size_t>(size), '\0');
    if (!ReadAt(file, static_cast<int64_t>(offset), block.data(), block.size()))
      return std::string();
    uint16_t length = 0;
    if (!ValidBlockAt(block, kHeaderSize, &length) || length > block.size())
      return std::string();
    return block.substr(0, length);
  }
  return std::string();
}

// Finds the version block and returns its bytes.
std::optional<std::string> FindBlock(std::wstring_view path) {
  File file;
  if (!file.Open(path, FileAccess::kRead, FileShare::kReadWrite, CreateDisposition::kOpenExisting)) {
    return std::nullopt;
  }
  if (std::optional<std::string> from_section = BlockFromElfSection(file)) {
    if (from_section->empty())
      return std::nullopt;
    return from_section;
  }
  if (!file.Seek(0))
    return std::nullopt;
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
