// The system programs a machine carries in C:\Windows\System32 - here only the command processor
// cmd.exe, whose stand-in records restart requests instead of restarting (tools/system32-cmd).
//
// A machine gets its cmd.exe when something first runs it (shell_execute.h does this), so a machine
// root made by any version of the set-up has one. The program comes from, in this order: the copy
// embedded in this executable (resource "APP" "SYSTEM32CMD"); the file named by the environment
// variable CORVANE_SYSTEM32_CMD; $CORVANE_BUILD_DIR/tools/system32-cmd/corvane-system32-cmd; the
// build folder this executable lives in (found by walking up from it). An existing cmd.exe is
// left alone.
//
// Thread: any.
#ifndef PLATFORM_SYSTEM32_PROGRAMS_H_
#define PLATFORM_SYSTEM32_PROGRAMS_H_

#include <string>

namespace platform {

inline constexpr wchar_t kCommandProcessorPath[] = L"C:\\Windows\\System32\\cmd.exe";

// Puts cmd.exe into the current machine's System32 folder when it is missing. False with a reason
// in `error` when no copy of the program can be found or the file cannot be written.
bool EnsureCommandProcessor(std::string* error);

}  // namespace platform

#endif  // PLATFORM_SYSTEM32_PROGRAMS_H_
