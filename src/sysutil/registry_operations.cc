#include "sysutil/registry_operations.h"

#include <vector>

#include "platform/registry_key.h"

namespace sysutil {

bool RegReadString(platform::RegistryRoot root,
                   std::wstring_view key,
                   std::wstring_view value,
                   std::wstring* text) {
  platform::RegistryKey handle;
  if (handle.Open(root, key, platform::RegistryAccess::kRead) != platform::kRegistrySuccess)
    return false;
  std::vector<uint8_t> buffer(kRegReadBufferBytes, 0);
  auto size = static_cast<uint32_t>(buffer.size());
  if (handle.QueryValue(value, nullptr, buffer.data(), &size) != platform::kRegistrySuccess)
    return false;
  // The whole zeroed buffer is read as text up to its first zero unit, as the fixed-buffer read
  // does; data without a terminator ends at the buffer's end.
  *text = platform::RegistryStringFromData(buffer);
  return true;
}

bool RegWriteString(platform::RegistryRoot root,
                    std::wstring_view key,
                    std::wstring_view value,
                    std::wstring_view text) {
  platform::RegistryKey handle;
  if (handle.Create(root, key, platform::RegistryAccess::kAllAccess) != platform::kRegistrySuccess)
    return false;
  return handle.WriteString(value, text) == platform::kRegistrySuccess;
}

bool RegDeleteValue(platform::RegistryRoot root, std::wstring_view key, std::wstring_view value) {
  platform::RegistryKey handle;
  if (handle.Open(root, key, platform::RegistryAccess::kWrite) != platform::kRegistrySuccess)
    return false;
  (void)handle.DeleteValue(value);
  return true;
}

}  // namespace sysutil
