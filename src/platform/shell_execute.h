// The shell's "open" (ShellExecuteW): a web address goes to the desktop's browser, a program is
// started, a document or folder goes to the desktop's handler.
//
//  - Web addresses ("scheme://...", "mailto:...") are always recorded in the machine state
//    (state/opened_addresses.txt, one per line; "corvane-machine opened" lists them) and handed to xdg-open
//    when a desktop session is present: DISPLAY is set and CORVANE_UI is not "headless".
//  - Programs (.exe, .com, .bat, .cmd, or a host program without extension) start with the
//    parameters as their command line's arguments, in `directory` when given; a name without a
//    folder is looked for as CreateProcess looks for it (process.h). Running cmd.exe puts the
//    machine's command processor in place first when it is missing (system32_programs.h), so
//    "cmd.exe /C shutdown /r /t 0" records a restart request instead of restarting.
//  - Other existing files and folders are recorded like web addresses (their Windows path) and
//    handed to xdg-open (their host path) in a desktop session.
//
// The show command is accepted and ignored: the machine's programs have no console window.
//
// Thread: any. The call returns once the program or handler has been started; it does not wait.
#ifndef PLATFORM_SHELL_EXECUTE_H_
#define PLATFORM_SHELL_EXECUTE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ShellExecuteW's results: above 32 is success; the rest are its error numbers.
inline constexpr uint32_t kShellExecuteSucceeded = 42;
inline constexpr uint32_t kShellErrorFileNotFound = 2;
inline constexpr uint32_t kShellErrorPathNotFound = 3;
inline constexpr uint32_t kShellErrorAccessDenied = 5;
inline constexpr uint32_t kShellErrorBadFormat = 11;
inline constexpr uint32_t kShellErrorNoAssociation = 31;

// `verb`: empty or "open" ("runas" too, for programs: the machine's user is an administrator).
uint32_t ShellExecute(std::wstring_view verb,
                      std::wstring_view file,
                      std::wstring_view parameters,
                      std::wstring_view directory,
                      int show_command);

// Whether "open" of an address reaches a desktop session's browser.
bool HasDesktopSession();

// What the machine has recorded, oldest first: the addresses and documents opened, and the
// restart requests of its command processor ("2026-01-02T03:04:05Z<TAB>restart<TAB>shutdown /r /t 0").
std::vector<std::wstring> OpenedAddresses();
std::vector<std::string> RestartRequests();

// Carries out a restart of the machine: the file operations recorded for the next restart run
// (file_system.h), and the restart itself is recorded beside the requests
// ("2026-01-02T03:04:05Z<TAB>restarted<TAB>3 of 3 pending file operations carried out").
// Returns the number of operations that succeeded; `recorded` the number there were.
int RestartMachine(int* recorded);

}  // namespace platform

#endif  // PLATFORM_SHELL_EXECUTE_H_
