// The installer's questions about the machine: MAC address, random identifier, memory, processors,
// free disk space, special folders, file versions and the display's colour depth. None of them
// reports an error: a failure gives a fixed answer, as each function says.
//
// Thread: any.
#ifndef SYSUTIL_MACHINE_FACTS_H_
#define SYSUTIL_MACHINE_FACTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/module.h"
#include "platform/network_adapter.h"

namespace sysutil {

// What GetMacAddress answers when the adapter list cannot be read.
inline constexpr char kMacPlaceholder[] = "11:11:11:11:11:11";

// "XX:XX:XX:XX:XX:XX" (upper-case) of the machine's adapter: the last adapter in list order that has
// a configured address and is not a virtual-machine adapter (prefixes 00:0C:29, 00:50:56, 00:05:69,
// 0A:00:27); else the first such virtual adapter; else empty. kMacPlaceholder when the adapter list
// cannot be read. Writes "mac address:%s\n" for every adapter with an address to standard output.
std::string GetMacAddress();
// The same walk over a given list (nullopt = the list could not be read).
std::string SelectMacAddress(const std::optional<std::vector<platform::NetworkAdapter>>& adapters);

// "%x%x-%x-%x-%x-%x%x%x" of eight numbers of 0..32767 drawn from a generator seeded with the time
// in seconds: the fourth number starts with 4, the fifth lies in 8000..BFFE; two calls within one
// second give the same text.
std::string MakeRandomId();
// The same, seeded with `seconds`.
std::string MakeRandomIdWithSeed(uint32_t seconds);

// Total physical memory in decimal megabytes (bytes / 1,000,000).
int GetTotalPhysicalMemoryMB();
int GetProcessorCount();
int GetProcessorType();
// Total free bytes of the volume of `path` (a folder or "C:") >> 20. A failed query (an unmapped
// drive, a bad path) counts as no free space: 0.
uint32_t GetFreeDiskMiB(std::wstring_view path);
// The shell folder of a CSIDL (11, 16, 26, 28, 38, ...); empty when unknown or longer than 260.
std::wstring GetSpecialFolderPath(int csidl, bool create);

// "%d.%d.%d.%d" of the file's version record; empty for an empty path, a file without one, or a
// record of 0 or more than 16,383 bytes.
std::wstring GetFileVersionText(std::wstring_view path);
// GetFileVersionText of the module's file; empty for a null module.
std::wstring GetModuleVersionText(platform::ModuleHandle module);

// Switches the display to 32 bits per pixel when it is not (a change for this session); always
// true.
bool EnsureTrueColorDisplay();

}  // namespace sysutil

#endif  // SYSUTIL_MACHINE_FACTS_H_
