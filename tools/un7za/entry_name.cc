/*
 * Converts entry names to Windows separators and judges whether a converted name stays inside the
 * extraction target.
 */
#include "entry_name.h"

#include <algorithm>

namespace un7za {

std::wstring WindowsEntryName(std::wstring_view name) {
  std::wstring windows(name);
  std::replace(windows.begin(), windows.end(), L'/', L'\\');
  return windows;
}

const char* UnsafeNameReason(std::wstring_view windows_name) {
  if (windows_name.empty())
    return "empty name";
  if (windows_name.front() == L'\\' || windows_name.find(L':') != std::wstring_view::npos)
    return "absolute name";
  // Splits at each "\" and includes a final empty part: "a\..\b" yields "a", "..", "b" and is
  // refused, while "a..b" passes.
  for (size_t start = 0; start <= windows_name.size();) {
    const size_t end = std::min(windows_name.find(L'\\', start), windows_name.size());
    if (windows_name.substr(start, end - start) == L"..")
      return "name climbs out of the target";
    start = end + 1;
  }
  return nullptr;
}

}  // namespace un7za
