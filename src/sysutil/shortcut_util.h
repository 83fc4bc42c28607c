// Reading a shortcut's target (the shell link object loaded from its file).
//
// Thread: any.
#ifndef SYSUTIL_SHORTCUT_UTIL_H_
#define SYSUTIL_SHORTCUT_UTIL_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace sysutil {

// The target is read into a buffer of 260 characters (MAX_PATH) with its terminator.
inline constexpr size_t kShortcutTargetBufferChars = 260;

// Loads the .lnk file and sets `target` to its target path. False when the file cannot be read as a
// shell link or the target does not fit the buffer; `target` is then left alone.
bool ResolveShortcut(std::wstring_view link_path, std::wstring* target);

}  // namespace sysutil

#endif  // SYSUTIL_SHORTCUT_UTIL_H_
