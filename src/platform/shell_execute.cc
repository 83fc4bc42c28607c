/*
 * Carries out the shell's open. ShellExecute sorts its target into a web address, a program, or a
 * document or folder, and sends each down its own path. Web addresses and documents are appended
 * to a state file through Record, then handed to xdg-open by HandToDesktop, which spawns only when
 * HasDesktopSession holds. Programs go through StartProgram to Process::Launch, and ShellErrorFor
 * maps a launch failure to a shell error number. ReadLines reads the same state files back for
 * OpenedAddresses and RestartRequests, and RestartMachine runs the pending file operations and
 * appends its own line to the restarts file.
 */
#include "platform/shell_execute.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <thread>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/internal/state_file.h"
#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/process.h"
#include "platform/system32_programs.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

// The process environment, passed unchanged to posix_spawnp so that xdg-open sees the same DISPLAY
// and other variables.
extern char** environ;

namespace platform {
namespace {

// State file names handed to internal::UpdateStateFile and ReadStateFile; each holds one record
// per line.
constexpr char kOpenedFile[] = "opened_addresses.txt";
constexpr char kRestartsFile[] = "restarts.txt";

// The first character must be a letter; later ones may also be digits, '+', '-' or '.'. For
// example, "ms-settings" passes and "1http" fails on its first character.
bool IsSchemeChar(wchar_t c, bool first) {
  const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
  if (first)
    return letter;
  return letter || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
}

// "scheme://..." with a scheme of two or more characters (so "C:" never counts), or "mailto:".
bool IsWebAddress(std::wstring_view file) {
  // The size test needs at least one character after the 7-character prefix, so a bare "mailto:"
  // is not an address. The prefix is compared ignoring case.
  if (file.size() > 7 && EqualsIgnoringCase(file.substr(0, 7), L"mailto:"))
    return true;
  const size_t colon = file.find(L"://");
  if (colon == std::wstring_view::npos || colon < 2)
    return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(file[i], i == 0))
      return false;
  }
  return true;
}

// Both separators count, so "C:\dir/app.exe" gives "app.exe". A path ending in a separator gives
// an empty name.
std::wstring_view FileName(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Only the last dot counts: "setup.tar.exe" is a program and "notes.txt" is not. An empty name has
// no dot and so counts as a program.
bool IsProgramName(std::wstring_view name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring_view::npos)
    return true;  // Host programs have no extension.
  const std::wstring_view ext = name.substr(dot);
  for (const wchar_t* known : {L".exe", L".com", L".bat", L".cmd"}) {
    if (EqualsIgnoringCase(ext, known))
      return true;
  }
  return false;
}

// One line added under the machine's state lock, the file replaced whole: records of several
// processes never interleave, and a full disk loses only the new line.
void Record(const char* state_file, const std::string& line) {
  // The line and its newline are appended inside the update callback. A failed update is only
  // reported on stderr; the caller still returns its own result.
  if (!internal::UpdateStateFile(state_file, [&](std::string* text) { *text += line + "\n"; })) {
    std::fprintf(stderr, "corvane shell: cannot record \"%s\" in %s\n", line.c_str(),
                 MachineStatePath(state_file).c_str());
  }
}

// Blank lines are dropped, and the other lines keep their order in the file, oldest first.
std::vector<std::string> ReadLines(const char* state_file) {
  std::vector<std::string> lines;
  std::istringstream in(internal::ReadStateFile(state_file));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

// Starts xdg-open on the target without waiting for it; a reaper collects it when it ends.
void HandToDesktop(const std::string& target) {
  // Without a desktop session nothing is spawned and no error is reported; the callers have
  // already recorded the target.
  if (!HasDesktopSession())
    return;
  // posix_spawnp takes non-const char* arguments, so the strings are copied into locals that
  // outlive the call.
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null so it cannot read this process's input; its output and
  // errors are inherited.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH for the program and returns an errno value in rc rather than
  // setting errno.
  const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "corvane shell: cannot start xdg-open for %s: error %d\n", target.c_str(), rc);
    return;
  }
  // A detached thread waits for the child so it does not linger as a zombie. The wait is retried
  // only when a signal interrupts it.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Path-not-found and directory errors become kShellErrorPathNotFound. Any unlisted error,
// including 0, falls back to kShellErrorFileNotFound.
uint32_t ShellErrorFor(uint32_t win32_error) {
  switch (win32_error) {
    case kErrorPathNotFound:
    case kErrorDirectory:
      return kShellErrorPathNotFound;
    case kErrorAccessDenied:
      return kShellErrorAccessDenied;
    case kErrorBadExeFormat:
      return kShellErrorBadFormat;
    default:
      return kShellErrorFileNotFound;
  }
}

uint32_t StartProgram(std::wstring_view file, std::wstring_view parameters, std::wstring_view directory) {
  // The program is wrapped in quotes on the command line below, so a quote inside its name is
  // refused.
  if (file.find(L'"') != std::wstring_view::npos)
    return kShellErrorFileNotFound;
  std::wstring program(file);
  // True when the file has no separator, as with "setup.exe" but not "bin\setup.exe".
  const bool bare_name = FileName(file).size() == file.size();
  // A bare name is found in the given folder first, the way the shell finds it.
  if (bare_name && !directory.empty()) {
    std::wstring candidate(directory);
    // directory is non-empty here, so back() is valid.
    if (candidate.back() != L'\\')
      candidate.push_back(L'\\');
    candidate += file;
    // The joined path is used only when it exists and is not a folder. Otherwise the bare name is
    // passed on for Process::Launch to search.
    if (PathExists(candidate) && !IsDirectory(candidate))
      program = candidate;
  }
  const std::wstring_view name = FileName(program);
  // Matches "cmd.exe" or "cmd" in any case and in any folder, then decides below whether it is the
  // system copy.
  if (EqualsIgnoringCase(name, L"cmd.exe") || EqualsIgnoringCase(name, L"cmd")) {
    // A bare name counts as the system copy. A path counts only when its full form equals
    // kCommandProcessorPath. If installing fails, the failure is reported and the launch is still
    // attempted.
    const bool system_copy = bare_name || EqualsIgnoringCase(GetFullPathName(program), kCommandProcessorPath);
    std::string error;
    if (system_copy && !EnsureCommandProcessor(&error))
      std::fprintf(stderr, "corvane shell: %s\n", error.c_str());
  }
  // The program is quoted so spaces in its path do not split it. The parameters follow after one
  // space, unchanged.
  std::wstring command_line = L"\"" + program + L"\"";
  if (!parameters.empty())
    command_line += L" " + std::wstring(parameters);
  LaunchOptions options;
  options.current_directory = std::wstring(directory);
  const std::unique_ptr<Process> process = Process::Launch(command_line, options);
  // Relies on Process::Launch leaving a Win32 error behind when it returns null.
  if (!process)
    return ShellErrorFor(GetLastError());
  return kShellExecuteSucceeded;
}

uint32_t OpenDocument(std::wstring_view file, std::wstring_view directory) {
  std::wstring path(file);
  // A bare name is joined to the folder without checking that the file is there; PathExists below
  // decides.
  if (FileName(file).size() == file.size() && !directory.empty()) {
    path = std::wstring(directory);
    if (path.back() != L'\\')
      path.push_back(L'\\');
    path += file;
  }
  PathError error = PathError::kNone;
  // Failure comes back as an empty string plus a PathError, which is converted to Win32 and then
  // to a shell number.
  const std::wstring full = GetFullPathName(path, &error);
  if (full.empty())
    return ShellErrorFor(PathErrorToWin32(error));
  const TranslatedPath host = WindowsToHostPath(full);
  // A path that cannot be translated and a missing file both give file-not-found.
  if (!host || !PathExists(full))
    return kShellErrorFileNotFound;
  // Recorded with the names as they are on disk, which is how the desktop shows what it opened.
  const std::wstring on_disk = HostToWindowsPath(host.host_path);
  // When the host path cannot be mapped back to Windows, the full Windows path is recorded
  // instead.
  Record(kOpenedFile, WideToUtf8(on_disk.empty() ? full : on_disk));
  HandToDesktop(host.host_path);
  return kShellExecuteSucceeded;
}

}  // namespace

bool HasDesktopSession() {
  const char* display = std::getenv("DISPLAY");
  const char* ui = std::getenv("CORVANE_UI");
  // Needs a non-empty DISPLAY. Only the exact, case-sensitive value "headless" in the second
  // variable turns the session off; any other value leaves it on.
  return display && *display && !(ui && std::string_view(ui) == "headless");
}

uint32_t ShellExecute(std::wstring_view verb,
                      std::wstring_view file,
                      std::wstring_view parameters,
                      std::wstring_view directory,
                      int /*show_command*/) {
  // Any verb other than empty, open or runas (ignoring case) is refused before the file is
  // examined.
  if (!verb.empty() && !EqualsIgnoringCase(verb, L"open") && !EqualsIgnoringCase(verb, L"runas"))
    return kShellErrorNoAssociation;
  if (file.empty())
    return kShellErrorFileNotFound;
  // Addresses skip every existence check and are recorded even when no desktop session receives
  // them.
  if (IsWebAddress(file)) {
    const std::string address = WideToUtf8(file);
    Record(kOpenedFile, address);
    HandToDesktop(address);
    return kShellExecuteSucceeded;
  }
  // A folder is opened like a document, whatever its name looks like.
  if (IsProgramName(FileName(file)) && !IsDirectory(file))
    return StartProgram(file, parameters, directory);
  return OpenDocument(file, directory);
}

std::vector<std::wstring> OpenedAddresses() {
  std::vector<std::wstring> opened;
  // Records are stored as UTF-8 and turned back into wide strings here.
  for (const std::string& line : ReadLines(kOpenedFile))
    opened.push_back(Utf8ToWide(line));
  return opened;
}

std::vector<std::string> RestartRequests() {
  return ReadLines(kRestartsFile);
}

int RestartMachine(int* recorded) {
  // Counted before the operations run, so the record and *recorded set what there was against what
  // succeeded.
  const int pending = static_cast<int>(PendingFileOperations().size());
  const int done = PerformPendingFileOperations();
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The UTC stamp is 20 characters plus a terminator, well inside the 32-byte buffer.
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
  Record(kRestartsFile, std::string(stamp) + "\trestarted\t" + std::to_string(done) + " of " +
                            std::to_string(pending) + " pending file operations carried out");
  // recorded may be null when the caller needs only the success count.
  if (recorded)
    *recorded = pending;
  return done;
}

}  // namespace platform
