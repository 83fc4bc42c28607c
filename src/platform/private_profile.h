// The private-profile (INI file) functions: GetPrivateProfileStringA/W and
// WritePrivateProfileStringA/W, with the behaviour the installer relies on:
//  - section and key names are found without regard to case;
//  - a value enclosed in double quotes is returned without them; blanks around it are removed;
//  - a read copies at most size - 1 bytes (characters for the wide form) and terminates the
//    buffer, so a 400-byte buffer keeps 399 bytes, cut wherever that falls (even inside a UTF-8
//    sequence); a missing file, section or key gives the default;
//  - a write creates the file (not its folder), replaces the key in place or appends it, and
//    appends the section when it is missing; the file keeps its line endings (CRLF for new files);
//  - a file name without a folder lies in the Windows folder (C:\Windows), as on Windows.
// The narrow forms move bytes unchanged (the file's own encoding); the wide forms convert through
// the ANSI code page, unless the file starts with a UTF-16LE byte-order mark.
//
// Thread: any. Writes within the process are serialised; each write rewrites the whole file.
#ifndef PLATFORM_PRIVATE_PROFILE_H_
#define PLATFORM_PRIVATE_PROFILE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Returns the number of bytes copied, not counting the terminating zero. `path` is in the ANSI
// code page.
uint32_t GetPrivateProfileStringA(std::string_view section,
                                  std::string_view key,
                                  std::string_view default_value,
                                  char* buffer,
                                  uint32_t size,
                                  std::string_view path);
uint32_t GetPrivateProfileStringW(std::wstring_view section,
                                  std::wstring_view key,
                                  std::wstring_view default_value,
                                  wchar_t* buffer,
                                  uint32_t size,
                                  std::wstring_view path);

// False (last error set) when the file cannot be written, e.g. its folder is missing.
bool WritePrivateProfileStringA(std::string_view section,
                                std::string_view key,
                                std::string_view value,
                                std::string_view path);
bool WritePrivateProfileStringW(std::wstring_view section,
                                std::wstring_view key,
                                std::wstring_view value,
                                std::wstring_view path);

}  // namespace platform

#endif  // PLATFORM_PRIVATE_PROFILE_H_
