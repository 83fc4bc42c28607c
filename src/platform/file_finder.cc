/*
 * Matches names against Windows wildcards and lists a folder's matching entries. First turns the
 * pattern into a full path, splits off the last name as the pattern, translates the folder to a
 * host path, reads every entry once with readdir and keeps the matches, with attributes and size,
 * in entries_. Next only steps index_ through that list, so later changes to the folder are not
 * seen. Read data() only after First or Next returned true.
 */
#include "platform/file_finder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/file_system.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

// Greedy matching that backtracks to the last "*". For "ab.c" against "*.c": the star first takes
// nothing, "a" and "b" fail against ".", so the star takes one more each time, then ".c" matches.
bool Match(std::wstring_view name, std::wstring_view pattern) {
  size_t n = 0, p = 0, star_p = std::wstring_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == L'?' || ToUpperInvariant(pattern[p]) == ToUpperInvariant(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star_p = p++;
      star_n = n;
    } else if (star_p != std::wstring_view::npos) {
      p = star_p + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  // Stars left at the end of the pattern match an empty rest.
  while (p < pattern.size() && pattern[p] == L'*')
    ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern) {
  // "*.*" and a trailing ".*" also match names without a dot, as Windows matches them.
  if (pattern == L"*.*")
    return true;
  // "a.*" also matches "a" by matching the name against "a".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
      Match(name, pattern.substr(0, pattern.size() - 2))) {
    return true;
  }
  return Match(name, pattern);
}

bool FileFinder::First(std::wstring_view pattern) {
  entries_.clear();
  index_ = 0;
  PathError error;
  const std::wstring full = GetFullPathName(pattern, &error, /*allow_wildcards=*/true);
  // A path ending in a backslash has no last name to match.
  if (full.empty() || full.back() == L'\\') {
    SetLastError(full.empty() ? PathErrorToWin32(error) : kErrorFileNotFound);
    return false;
  }
  const size_t slash = full.rfind(L'\\');
  const std::wstring folder = full.substr(0, slash + 1);
  const std::wstring name_pattern = full.substr(slash + 1);
  const TranslatedPath host = WindowsToHostPath(folder);
  if (!host) {
    SetLastError(PathErrorToWin32(host.error));
    return false;
  }
  DIR* dir = opendir(host.host_path.c_str());
  if (!dir) {
    SetLastError(kErrorPathNotFound);
    return false;
  }
  // A folder such as "C:\" (three characters) is a drive root.
  const bool drive_root = folder.size() == 3;
  while (dirent* entry = readdir(dir)) {
    const std::string host_name = entry->d_name;
    if (drive_root && (host_name == "." || host_name == ".."))
      continue;
    const std::wstring name = Utf8ToWide(host_name);
    if (!MatchesWildcard(name, name_pattern))
      continue;
    FindData data;
    data.name = name;
    if (host_name == "." || host_name == "..") {
      data.attributes = kFileAttributeDirectory;
    } else {
      data.attributes = GetFileAttributes(folder + name);
      struct stat st;
      std::string path = host.host_path;
      if (path.back() != '/')
        path += '/';
      // Only regular files get a size; folders keep 0.
      if (stat((path + host_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        data.size = static_cast<uint64_t>(st.st_size);
      }
      if (data.attributes == kInvalidFileAttributes)
        continue;  // Vanished meanwhile.
    }
    entries_.push_back(std::move(data));
  }
  closedir(dir);
  if (entries_.empty()) {
    SetLastError(kErrorFileNotFound);
    return false;
  }
  SetLastError(kErrorSuccess);
  return true;
}

bool FileFinder::Next() {
  // index_ stays on the last entry, so data() still returns it.
  if (index_ + 1 >= entries_.size()) {
    index_ = entries_.empty() ? 0 : entries_.size() - 1;
    SetLastError(kErrorNoMoreFiles);
    return false;
  }
  ++index_;
  return true;
}

}  // namespace platform
