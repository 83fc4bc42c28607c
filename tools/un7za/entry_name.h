// Entry names as the machine's 7-Zip tool judges them: a name is written under the target only when
// it stays there - not absolute (a leading "\", a drive or stream ":"), no ".." part.
//
// Thread: any.
#ifndef TOOLS_UN7ZA_ENTRY_NAME_H_
#define TOOLS_UN7ZA_ENTRY_NAME_H_

#include <string>
#include <string_view>

namespace un7za {

// The name with Windows separators ("/" becomes "\").
std::wstring WindowsEntryName(std::wstring_view name);

// Why the Windows entry name must not be written under the target, or null when it may.
const char* UnsafeNameReason(std::wstring_view windows_name);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_ENTRY_NAME_H_
