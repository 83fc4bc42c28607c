#include "app/internal/folder_util.h"

#include "platform/file_system.h"

namespace app::internal {

namespace {

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

}  // namespace

std::wstring FolderOf(std::wstring_view path) {
  const size_t pos = path.find_last_of(L"\\/");
  return pos == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, pos));
}

std::wstring_view FileNameOf(std::wstring_view path) {
  const size_t pos = path.find_last_of(L"\\/");
  return pos == std::wstring_view::npos ? path : path.substr(pos + 1);
}

std::string_view FileNameOf(std::string_view path) {
  const size_t pos = path.find_last_of("\\/");
  return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

bool CreateFolderTree(std::wstring_view folder) {
  if (folder.empty())
    return false;
  // Walk the levels from the top; each one that is missing is created. Failures of the upper
  // levels (a drive root, a folder that exists) are expected and only the final state counts.
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || (IsSeparator(folder[i]) && i > 0 && folder[i - 1] != L':')) {
      const std::wstring_view level = folder.substr(0, i);
      if (!level.empty() && !platform::IsDirectory(level))
        platform::CreateDirectory(level);
    }
  }
  return platform::IsDirectory(folder);
}

bool IsAbsoluteWindowsPath(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]))
    return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

}  // namespace app::internal
