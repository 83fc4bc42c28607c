// Facts about the machine as the Windows system queries give them: the version record, the WOW64
// answer, memory, processors, network adapters, the display mode and the default language. The
// machine's own answers come from machine.ini; what the host knows truly (memory, processors,
// adapters) comes from the host unless machine.ini gives it.
//
// Thread: any.
#ifndef PLATFORM_SYSTEM_INFO_H_
#define PLATFORM_SYSTEM_INFO_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/network_adapter.h"

namespace platform {

inline constexpr uint32_t kVerPlatformWin32Nt = 2;
inline constexpr uint32_t kProcessorIntelPentium = 586;

// The extended version record (GetVersionExW).
struct OsVersionInfo {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platform_id = 0;
  std::wstring service_pack;  // szCSDVersion, at most 127 characters.
};
// False when the machine's version query is unavailable.
bool GetVersionEx(OsVersionInfo* info);

// IsWow64Process for this process: true with `wow64` set on a 64-bit machine (this program is a
// 32-bit Windows program); false when the query is unavailable ([system] wow64_probe = no).
bool IsWow64Process(bool* wow64);

uint64_t TotalPhysicalMemoryBytes();
// Logical processors (GetSystemInfo's dwNumberOfProcessors).
uint32_t ProcessorCount();
// GetSystemInfo's dwProcessorType as a 32-bit program sees it: 586 on x86 machines.
uint32_t ProcessorType();

// The adapter list (GetAdaptersInfo) in the system's order; loopback adapters are not listed, an
// adapter without an IPv4 address has the one mask "0.0.0.0". nullopt when the list cannot be read.
std::optional<std::vector<NetworkAdapter>> GetAdaptersInfo();

// The primary display's colour depth (EnumDisplaySettingsW, current settings); false when the mode
// cannot be read.
bool GetDisplayBitsPerPixel(int* bits_per_pixel);
// ChangeDisplaySettingsW for the colour depth: a dynamic change that lasts for this process.
bool ChangeDisplayBitsPerPixel(int bits_per_pixel);

// The system default language identifier (GetSystemDefaultLangID).
uint16_t GetSystemDefaultLangId();

}  // namespace platform

#endif  // PLATFORM_SYSTEM_INFO_H_
