#include "sysutil/shortcut_util.h"

#include "platform/shell_link.h"
#include "platform/text_encoding.h"

namespace sysutil {

bool ResolveShortcut(std::wstring_view link_path, std::wstring* target) {
  platform::ShellLink link;
  if (!link.Load(link_path))
    return false;
  // The shell refuses a path that does not fit the caller's buffer with its terminator.
  if (platform::Utf16Length(link.target_path()) >= kShortcutTargetBufferChars)
    return false;
  *target = link.target_path();
  return true;
}

}  // namespace sysutil
