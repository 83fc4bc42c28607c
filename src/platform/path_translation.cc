/*
 * Translates between Windows paths and host paths. GetFullPathName first normalises a Windows path
 * against the process's current directory. WindowsToHostPath then looks the drive up in the
 * current machine's drive map and walks down from the drive's host folder; when a name's exact
 * spelling is missing, it lists the folder to match the name without regard to case.
 * HostToWindowsPath works the other way: it cleans the host path lexically and picks the drive
 * whose host folder is the longest prefix. The current directory lives only in the process
 * (getcwd/chdir) and is converted on each call, so every relative Windows path depends on it.
 */
#include "platform/path_translation.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/machine.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t UpperDrive(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Control characters and < > " | : are refused in every name, and * ? unless allowed; the drive's
// own colon never reaches here because names start after "X:\".
bool ValidName(std::wstring_view name, bool allow_wildcards) {
  for (wchar_t c : name) {
    if (static_cast<uint32_t>(c) < 0x20)
      return false;
    switch (c) {
      case L'<':
      case L'>':
      case L'"':
      case L'|':
      case L':':
        return false;
      case L'*':
      case L'?':
        if (!allow_wildcards)
          return false;
        break;
      default:
        break;
    }
  }
  return true;
}

// Avoids "//name" when the folder is the host root "/".
std::string JoinHost(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Splits a full Windows path "X:\a\b" into its names.
std::vector<std::wstring> Names(std::wstring_view full) {
  std::vector<std::wstring> names;
  // Starts after "X:\" and skips empty names, so "C:\a\b\" gives {a, b}.
  size_t i = 3;
  while (i < full.size()) {
    size_t end = full.find(L'\\', i);
    if (end == std::wstring_view::npos)
      end = full.size();
    if (end > i)
      names.emplace_back(full.substr(i, end - i));
    i = end + 1;
  }
  return names;
}

}  // namespace

const char* PathErrorMessage(PathError error) {
  switch (error) {
    case PathError::kNone:
      return "no error";
    case PathError::kEmpty:
      return "empty path";
    case PathError::kTooLong:
      return "path is longer than 259 characters";
    case PathError::kInvalidName:
      return "path holds a character that Windows names cannot hold";
    case PathError::kUnmappedDrive:
      return "the drive of the path does not exist on this machine";
  }
  return "unknown path error";
}

uint32_t PathErrorToWin32(PathError error) {
  switch (error) {
    case PathError::kNone:
      return kErrorSuccess;
    case PathError::kEmpty:
      // An empty path and a missing drive both report path-not-found, so callers cannot tell them
      // apart by the number.
      return kErrorPathNotFound;
    case PathError::kTooLong:
      return kErrorFilenameExcedRange;
    case PathError::kInvalidName:
      return kErrorInvalidName;
    case PathError::kUnmappedDrive:
      return kErrorPathNotFound;
  }
  return kErrorInvalidParameter;
}

std::wstring GetFullPathName(std::wstring_view path, PathError* error, bool allow_wildcards) {
  PathError unused;
  // Without a caller slot the error goes to a local, so the code below can always assign err.
  PathError& err = error ? *error : unused;
  err = PathError::kNone;
  if (path.empty()) {
    err = PathError::kEmpty;
    return {};
  }
  bool long_form = false;
  // The "\\?\" prefix only lifts the length limit at the end; the rest is normalised as usual.
  if (path.size() >= 4 && path.substr(0, 4) == L"\\\\?\\") {
    long_form = true;
    path.remove_prefix(4);
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    err = PathError::kUnmappedDrive;  // A network path: no network drives on this machine.
    return {};
  }

  // Base: drive letter and the names before `path`'s own.
  std::wstring drive;
  std::wstring rest;
  if (path.size() >= 2 && path[1] == L':' && IsDriveLetter(path[0])) {
    drive = std::wstring(1, UpperDrive(path[0])) + L":";
    rest = std::wstring(path.substr(2));
    if (rest.empty() || !IsSeparator(rest[0])) {
      // "C:name" is relative to the current directory when it is on that drive, else to the root.
      const std::wstring cwd = GetCurrentDirectory();
      // E.g. with current directory "C:\work", "c:x" gives rest "\work\x", while "D:x" gives "\x".
      if (cwd.size() >= 2 && UpperDrive(cwd[0]) == drive[0]) {
        rest = cwd.substr(2) + L"\\" + rest;
      } else {
        rest = L"\\" + rest;
      }
    }
  } else if (IsSeparator(path[0])) {
    // A rooted path "\a" takes the drive of the current directory.
    const std::wstring cwd = GetCurrentDirectory();
    drive = cwd.substr(0, 2);
    rest = std::wstring(path);
  } else {
    const std::wstring cwd = GetCurrentDirectory();
    drive = cwd.substr(0, 2);
    // E.g. current directory "C:\work" and "a\b" give rest "\work\a\b"; doubled separators from
    // "C:\" are collapsed below.
    rest = cwd.substr(2) + L"\\" + std::wstring(path);
  }

  // rest is never empty here: every branch above leaves at least a separator or the non-empty
  // path, so back() is valid.
  const bool trailing_separator = IsSeparator(rest.back());
  std::vector<std::wstring> names;
  size_t i = 0;
  // Runs to i == size so the last name is read too; e.g. "\a\.\..\b" leaves {b}.
  while (i <= rest.size()) {
    size_t end = i;
    while (end < rest.size() && !IsSeparator(rest[end]))
      ++end;
    std::wstring name = rest.substr(i, end - i);
    i = end + 1;
    if (name.empty() || name == L".")
      continue;
    if (name == L"..") {
      // ".." at the root is dropped, so the path never climbs above the drive.
      if (!names.empty())
        names.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks of a name ("7za.exe " is "7za.exe").
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
      name.pop_back();
    // A name of only dots or blanks, such as "...", disappears entirely.
    if (name.empty())
      continue;
    names.push_back(std::move(name));
  }
  std::wstring full = drive + L"\\";
  // Names are checked only after "." and ".." are resolved, so only the last surviving name may
  // hold wildcards.
  for (size_t n = 0; n < names.size(); ++n) {
    const bool last = n + 1 == names.size();
    if (!ValidName(names[n], allow_wildcards && last)) {
      err = PathError::kInvalidName;
      return {};
    }
    full += names[n];
    if (!last)
      full += L"\\";
  }
  // A trailing separator is added only below the root, since "C:\" already ends in one.
  if (trailing_separator && !names.empty())
    full += L"\\";
  // The limit counts UTF-16 units, so a character outside the BMP counts twice.
  if (!long_form && Utf16Length(full) > kMaxPathLength) {
    err = PathError::kTooLong;
    return {};
  }
  return full;
}

TranslatedPath WindowsToHostPath(std::wstring_view windows_path) {
  TranslatedPath result;
  // "*" and "?" are refused in every name, as Windows refuses them in file names; only search
  // patterns (FileFinder) admit them, and those never reach the disk.
  const std::wstring full = GetFullPathName(windows_path, &result.error, /*allow_wildcards=*/false);
  // On failure result already holds the error set by GetFullPathName.
  if (full.empty())
    return result;
  const auto machine = CurrentMachine();
  // full[0] is the upper-case letter GetFullPathName produced, so FindDrive sees upper case.
  const DriveConfig* drive = machine->FindDrive(full[0]);
  if (!drive) {
    result.error = PathError::kUnmappedDrive;
    return result;
  }
  std::string current = drive->host_folder;
  // After one name is not found, the names below it are not searched and keep the spelling given,
  // as nothing can exist under a missing folder.
  bool parent_exists = true;
  for (const std::wstring& name : Names(full)) {
    const std::string exact = WideToUtf8(name);
    std::string next = JoinHost(current, exact);
    struct stat st;
    // lstat does not follow links, so a link whose target is missing still counts as present.
    if (parent_exists && lstat(next.c_str(), &st) != 0) {
      // Windows names are found without regard to case: look for another spelling.
      bool found = false;
      if (DIR* dir = opendir(current.c_str())) {
        while (dirent* entry = readdir(dir)) {
          const std::wstring candidate = Utf8ToWide(entry->d_name);
          // When several entries differ only in case, the first in readdir order wins.
          if (EqualsIgnoringCase(candidate, name)) {
            next = JoinHost(current, entry->d_name);
            found = true;
            break;
          }
        }
        closedir(dir);
      }
      parent_exists = found;
    }
    current = std::move(next);
  }
  // Carries a trailing Windows separator over as "/", except after the host root.
  if (full.back() == L'\\' && current != "/")
    current += "/";
  result.host_path = std::move(current);
  return result;
}

std::wstring HostToWindowsPath(std::string_view host_path) {
  if (host_path.empty())
    return {};
  std::string absolute(host_path);
  // A relative host path is joined to the process's working directory; if getcwd fails, the result
  // is empty.
  if (absolute[0] != '/') {
    char buffer[4096];
    if (!getcwd(buffer, sizeof(buffer)))
      return {};
    absolute = std::string(buffer) + "/" + absolute;
  }
  // Lexical clean-up: "//", "." and "..".
  std::vector<std::string> parts;
  size_t i = 0;
  // Same walk as in GetFullPathName: "/a/./b/../c" becomes "/a/c", and ".." at the root is
  // dropped.
  while (i <= absolute.size()) {
    size_t end = absolute.find('/', i);
    if (end == std::string::npos)
      end = absolute.size();
    std::string part = absolute.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string clean;
  for (const std::string& p : parts)
    clean += "/" + p;
  if (clean.empty())
    clean = "/";

  const auto machine = CurrentMachine();
  const DriveConfig* best = nullptr;
  for (const DriveConfig& d : machine->drives) {
    const std::string& folder = d.host_folder;
    // A drive matches when its folder is "/", equals the path, or is a prefix that ends at a "/"
    // boundary, so "/m/drive_c2" is not under "/m/drive_c".
    const bool under = folder == "/" || clean == folder ||
                       (clean.size() > folder.size() && clean.compare(0, folder.size(), folder) == 0 &&
                        clean[folder.size()] == '/');
    // The longest folder wins: with C: -> /m/drive_c and Z: -> /, "/m/drive_c/x" becomes "C:\x".
    if (under && (!best || folder.size() > best->host_folder.size()))
      best = &d;
  }
  if (!best)
    return {};
  // For the root drive the whole cleaned path is the tail.
  std::string tail = best->host_folder == "/" ? clean : clean.substr(best->host_folder.size());
  std::wstring windows = std::wstring(1, best->letter) + L":";
  for (char& c : tail) {
    if (c == '/')
      c = '\\';
  }
  windows += Utf8ToWide(tail);
  // The drive folder itself gives "C:" and needs its root separator to become "C:\".
  if (windows.size() == 2)
    windows += L"\\";
  return windows;
}

std::string TranslateArgumentPaths(std::wstring_view argument) {
  // i + 2 < size guarantees that the letter, the ':' and the separator are all in range.
  for (size_t i = 0; i + 2 < argument.size(); ++i) {
    if (!IsDriveLetter(argument[i]) || argument[i + 1] != L':' || !IsSeparator(argument[i + 2]))
      continue;
    // "abc:\" is no drive, but the one-letter switch of "-oC:\x" is no part of it.
    const bool after_switch = i == 2 && (argument[0] == L'-' || argument[0] == L'/');
    // E.g. "-oC:\x" (i == 2, after a switch) counts, but "abc:\x" is skipped at i == 2 because 'b'
    // is a letter.
    if (i > 0 && IsDriveLetter(argument[i - 1]) && !after_switch)
      continue;
    const TranslatedPath host = WindowsToHostPath(argument.substr(i));
    // The first drive path that cannot be translated stops the search, and the whole argument
    // comes back unchanged.
    if (!host)
      break;
    // Text before the letter is kept as it is; everything from the letter on becomes the host
    // path.
    return WideToUtf8(argument.substr(0, i)) + host.host_path;
  }
  return WideToUtf8(argument);
}

std::wstring GetCurrentDirectory() {
  char buffer[4096];
  // Falls back to "C:\" when getcwd fails or no drive maps the folder.
  if (getcwd(buffer, sizeof(buffer))) {
    std::wstring windows = HostToWindowsPath(buffer);
    if (!windows.empty())
      return windows;
  }
  return L"C:\\";
}

bool SetCurrentDirectory(std::wstring_view windows_path, uint32_t* error) {
  const TranslatedPath host = WindowsToHostPath(windows_path);
  uint32_t unused;
  uint32_t& err = error ? *error : unused;
  if (!host) {
    err = PathErrorToWin32(host.error);
    return false;
  }
  if (chdir(host.host_path.c_str()) != 0) {
    // ENOTDIR becomes the directory error; every other chdir failure is reported as path not
    // found.
    err = errno == ENOTDIR ? kErrorDirectory : kErrorPathNotFound;
    return false;
  }
  err = kErrorSuccess;
  return true;
}

}  // namespace platform
