// The shell's special folders of the machine, by CSIDL number (SHGetSpecialFolderPathW). User
// folders lie under C:\Users\<user>\ ([system] user_name of machine.ini).
//
// The installer is a 32-bit program: on a 64-bit machine kCsidlProgramFiles is
// "C:\Program Files (x86)", as Windows gives it to a program under WOW64.
//
// Thread: any.
#ifndef PLATFORM_SHELL_FOLDERS_H_
#define PLATFORM_SHELL_FOLDERS_H_

#include <string>

namespace platform {

inline constexpr int kCsidlDesktop = 0x0000;
inline constexpr int kCsidlPrograms = 0x0002;
inline constexpr int kCsidlPersonal = 0x0005;  // Documents.
inline constexpr int kCsidlStartMenu = 0x000B;
inline constexpr int kCsidlDesktopDirectory = 0x0010;
inline constexpr int kCsidlCommonPrograms = 0x0017;
inline constexpr int kCsidlCommonDesktopDirectory = 0x0019;
inline constexpr int kCsidlAppData = 0x001A;
inline constexpr int kCsidlLocalAppData = 0x001C;
inline constexpr int kCsidlCommonAppData = 0x0023;
inline constexpr int kCsidlWindows = 0x0024;
inline constexpr int kCsidlSystem = 0x0025;
inline constexpr int kCsidlProgramFiles = 0x0026;
inline constexpr int kCsidlProgramFilesX86 = 0x002A;
inline constexpr int kCsidlFlagCreate = 0x8000;

// The folder's Windows path (no trailing "\"), or empty for an unknown CSIDL. With `create` (or
// kCsidlFlagCreate in `csidl`) a missing folder is created with its parents; without it a missing
// folder's path is still returned.
std::wstring GetSpecialFolderPath(int csidl, bool create);

// The user's temporary folder with a trailing "\" (C:\Users\<user>\AppData\Local\Temp\), created
// when missing.
std::wstring GetTempPath();

// GetTempFileNameW: path + "\" + the first three characters of `prefix` + the number in upper-case
// hexadecimal + ".tmp". With `unique` 0 a number is chosen (from the clock, then counting up) for
// which no file exists, and the empty file is created; with another `unique` the name is only made.
// Returns the number used, 0 on failure (folder missing, every number taken); `path_out` gets the
// name.
unsigned GetTempFileName(const std::wstring& path,
                         const std::wstring& prefix,
                         unsigned unique,
                         std::wstring* path_out);

}  // namespace platform

#endif  // PLATFORM_SHELL_FOLDERS_H_
