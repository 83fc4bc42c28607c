// Folder enumeration the way FindFirstFileW/FindNextFileW enumerate: a Windows pattern whose last
// name may hold "*" and "?" ("C:\x\*.*", "C:\x//*"), matched without regard to case, "*.*" matching
// every name. "." and ".." are listed for every folder but a drive root, as Windows lists them.
//
//   platform::FileFinder finder;
//   for (bool more = finder.First(L"C:\\x\\*.*"); more; more = finder.Next()) Use(finder.data());
//
// Thread: one thread per object. The folder's entries are read when First() runs.
#ifndef PLATFORM_FILE_FINDER_H_
#define PLATFORM_FILE_FINDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FindData {
  std::wstring name;
  uint32_t attributes = 0;  // file_system.h attribute bits.
  uint64_t size = 0;
};

class FileFinder {
 public:
  // False (last error kErrorFileNotFound / kErrorPathNotFound) when nothing matches.
  bool First(std::wstring_view pattern);
  // False (kErrorNoMoreFiles) after the last entry.
  bool Next();
  const FindData& data() const { return entries_[index_]; }

 private:
  std::vector<FindData> entries_;
  size_t index_ = 0;
};

// Whether `name` matches a Windows wildcard pattern ("*", "?", "*.*"), without regard to case.
bool MatchesWildcard(std::wstring_view name, std::wstring_view pattern);

}  // namespace platform

#endif  // PLATFORM_FILE_FINDER_H_
