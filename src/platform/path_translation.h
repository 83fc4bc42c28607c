// Windows paths <-> host paths through the machine's drive map.
//
// The installer works with Windows paths ("C:\Program Files\Corvane\bin\Corvane.exe"). A path is
// translated when it touches the disk: it is first brought to its full form the way Windows does
// (GetFullPathName below), then its drive letter is looked up in the drive map (machine.h) and each
// name below the drive's host folder is matched without regard to case, so "c:\program files" finds
// the folder "Program Files". A name that does not exist yet keeps the spelling given.
//
// Limits: a full path of more than kMaxPathLength UTF-16 units is refused (kTooLong) unless it
// starts with "\\?\"; network paths ("\\server\share") and unmapped drives are refused
// (kUnmappedDrive), exactly as a missing drive would be.
//
// Thread: any. The current directory is the process's own (shared by all threads, as on Windows).
#ifndef PLATFORM_PATH_TRANSLATION_H_
#define PLATFORM_PATH_TRANSLATION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The longest path the file functions accept: MAX_PATH (260) minus the terminating NUL.
inline constexpr size_t kMaxPathLength = 259;

enum class PathError {
  kNone,
  kEmpty,          // No path at all.
  kTooLong,        // Longer than kMaxPathLength UTF-16 units.
  kInvalidName,    // A name holds < > " | ? * or a control character, or ":" outside "X:".
  kUnmappedDrive,  // No such drive on this machine (or a network path).
};

// A clear, one-line description ("path is longer than 259 characters").
const char* PathErrorMessage(PathError error);
// The Windows error number the file functions report for it (ERROR_PATH_NOT_FOUND, ...).
uint32_t PathErrorToWin32(PathError error);

struct TranslatedPath {
  std::string host_path;  // Empty on error.
  PathError error = PathError::kNone;
  explicit operator bool() const { return error == PathError::kNone; }
};

// The full Windows form: "X:\a\b" with "\" separators, "/" accepted as a separator, repeated
// separators collapsed, "." and ".." resolved (never above the drive root), trailing dots and
// blanks of each name removed, relative paths joined to the current directory and "\a" to its
// drive. A trailing separator is kept ("C:\a\" stays). Empty, with `error` set, when the path is
// unusable. `allow_wildcards` admits "*" and "?" in the last name (search patterns).
std::wstring GetFullPathName(std::wstring_view path,
                             PathError* error = nullptr,
                             bool allow_wildcards = false);

// Windows path -> host path, resolving names without regard to case on the mapped drive. Names
// with "*" or "?" are refused (kInvalidName).
TranslatedPath WindowsToHostPath(std::wstring_view windows_path);

// Host path -> Windows path through the drive whose host folder is the longest prefix of the path
// (C: for files under the machine's drive_c/, Z: for the rest of the host). Relative host paths are
// taken from the current directory. Empty when no drive maps the path.
std::wstring HostToWindowsPath(std::string_view host_path);

// For host programs that cannot read Windows paths (the 7-Zip console tool): the argument with a
// Windows path of a mapped drive in it turned into the host path, from the drive letter to the end
// ("-oC:\Program Files\Corvane" -> "-o/.../drive_c/Program Files/Corvane"). Only a drive letter
// at the start, after a non-letter or after a one-letter switch ("-o", "/o") counts. Arguments
// without such a path, or with a path that cannot be translated, come back unchanged (in UTF-8).
std::string TranslateArgumentPaths(std::wstring_view argument);

// The process's current directory in Windows form ("C:\" when no drive maps it).
std::wstring GetCurrentDirectory();
// False (with a Windows error number in `error`) when the folder does not exist or the path is bad.
bool SetCurrentDirectory(std::wstring_view windows_path, uint32_t* error = nullptr);

}  // namespace platform

#endif  // PLATFORM_PATH_TRANSLATION_H_
