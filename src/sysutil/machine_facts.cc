/*
 * Answers questions about the machine from platform queries and turns each failure into a fixed
 * value rather than an error. MAC selection formats each adapter's bytes, skips adapters without a
 * configured mask, and prefers real addresses over virtual ones by their first three bytes.
 * Identifiers come from a local copy of the runtime's linear congruential generator, so the same
 * seed always gives the same text.
 */
#include "sysutil/machine_facts.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/file_version_info.h"
#include "platform/shell_folders.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"

namespace sysutil {
namespace {

constexpr const char* kVirtualAdapterPrefixes[] = {"00:0C:29", "00:50:56", "00:05:69", "0A:00:27"};
constexpr size_t kPrefixLength = 8;
constexpr uint32_t kMaxVersionInfoSize = 16383;
constexpr size_t kVersionBufferSize = 16 * 1024;
constexpr size_t kMaxFolderPath = 260;

std::string FormatMac(const std::vector<uint8_t>& address) {
  uint8_t b[6] = {};
  // Missing bytes stay zero, so an empty address formats as all zeros and is then skipped as
  // unset.
  for (size_t i = 0; i < 6 && i < address.size(); ++i)
    b[i] = address[i];
  char text[18];
  std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

bool IsVirtual(const std::string& mac) {
  for (const char* prefix : kVirtualAdapterPrefixes) {
    // Compares the first eight characters, "XX:XX:XX", which cover the address's three leading
    // bytes.
    if (mac.compare(0, kPrefixLength, prefix) == 0)
      return true;
  }
  return false;
}

// The generator of the C runtime the installer was built with: its numbers lie in 0..32767.
class RuntimeRandom {
 public:
  explicit RuntimeRandom(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    // Arithmetic wraps modulo 2^32: from seed 0 the first state is 2531011, and 2531011 >> 16
    // gives 38.
    state_ = state_ * 214013u + 2531011u;
    return (state_ >> 16) & 0x7FFF;
  }

 private:
  uint32_t state_;
};

}  // namespace

std::string SelectMacAddress(const std::optional<std::vector<platform::NetworkAdapter>>& adapters) {
  if (!adapters)
    return kMacPlaceholder;
  std::string result;
  std::string fallback;
  for (const platform::NetworkAdapter& adapter : *adapters) {
    std::string masks;
    for (const std::string& mask : adapter.ip_masks)
      masks += mask;
    if (masks.empty() || masks == "0.0.0.0")
      continue;
    const std::string mac = FormatMac(adapter.address);
    std::printf("mac address:%s\n", mac.c_str());
    if (mac.empty() || mac == "00:00:00:00:00:00")
      continue;
    if (IsVirtual(mac)) {
      fallback = mac;
    } else {
      result = mac;
    }
    // Once result holds a real adapter, virtual ones only update fallback: for [virtual V1, real
    // N1, virtual V2] the answer is N1, and with only virtual adapters it stays the first one.
    if (result.empty() && !fallback.empty())
      result = fallback;
  }
  std::fflush(stdout);
  return result;
}

std::string GetMacAddress() {
  return SelectMacAddress(platform::GetAdaptersInfo());
}

std::string MakeRandomIdWithSeed(uint32_t seconds) {
  RuntimeRandom random(seconds);
  uint32_t r[9];
  for (int i = 1; i <= 8; ++i)
    r[i] = random.Next();
  char text[80];
  // The numbers are printed in reverse draw order without padding, so the length varies. r[5]
  // masked to 12 bits and joined with 0x4000 starts with 4; r[4] % 0x3FFF + 0x8000 lies in
  // 0x8000..0xBFFE.
  std::snprintf(text, sizeof(text), "%x%x-%x-%x-%x-%x%x%x", r[8], r[7], r[6], (r[5] & 0xFFF) | 0x4000,
                (r[4] % 0x3FFF) + 0x8000, r[3], r[2], r[1]);
  return text;
}

std::string MakeRandomId() {
  return MakeRandomIdWithSeed(static_cast<uint32_t>(std::time(nullptr)));
}

int GetTotalPhysicalMemoryMB() {
  // Decimal megabytes: 8,589,934,592 bytes give 8589.
  return static_cast<int>(platform::TotalPhysicalMemoryBytes() / 1000000);
}

int GetProcessorCount() {
  return static_cast<int>(platform::ProcessorCount());
}

int GetProcessorType() {
  return static_cast<int>(platform::ProcessorType());
}

uint32_t GetFreeDiskMiB(std::wstring_view path) {
  platform::DiskSpace space;
  if (path.empty() || !platform::GetDiskFreeSpaceEx(path, &space))
    return 0;
  // Shifting by 20 gives whole mebibytes: 1,073,741,824 free bytes give 1024.
  return static_cast<uint32_t>(space.total_free_bytes >> 20);
}

std::wstring GetSpecialFolderPath(int csidl, bool create) {
  std::wstring path = platform::GetSpecialFolderPath(csidl, create);
  if (platform::Utf16Length(path) >= kMaxFolderPath)
    return {};
  return path;
}

std::wstring GetFileVersionText(std::wstring_view path) {
  if (path.empty())
    return {};
  const uint32_t size = platform::GetFileVersionInfoSize(path);
  if (size == 0 || size > kMaxVersionInfoSize)
    return {};
  // The buffer holds 16,384 bytes, one more than the largest size accepted above, so `size` always
  // fits.
  std::vector<char> buffer(kVersionBufferSize);
  if (!platform::GetFileVersionInfo(path, size, buffer.data()))
    return {};
  platform::FixedFileInfo info;
  if (!platform::QueryFixedFileInfo(buffer.data(), size, &info))
    return {};
  char text[64];
  std::snprintf(text, sizeof(text), "%d.%d.%d.%d", static_cast<int>(info.file_version_ms >> 16),
                static_cast<int>(info.file_version_ms & 0xFFFF), static_cast<int>(info.file_version_ls >> 16),
                static_cast<int>(info.file_version_ls & 0xFFFF));
  return platform::Utf8ToWide(text);
}

std::wstring GetModuleVersionText(platform::ModuleHandle module) {
  if (!module)
    return {};
  return GetFileVersionText(platform::GetModuleFileName(module));
}

bool EnsureTrueColorDisplay() {
  int bits = 0;
  if (!platform::GetDisplayBitsPerPixel(&bits) || bits != 32) {
    // The change's own result does not matter: the callers take their 32-bit path regardless.
    platform::ChangeDisplayBitsPerPixel(32);
  }
  return true;
}

}  // namespace sysutil
