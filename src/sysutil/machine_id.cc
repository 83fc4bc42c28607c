/*
 * Returns the per-user identifier from the registry, or makes one with MakeRandomId and stores it,
 * so later runs reuse it whenever the write succeeded.
 */
#include "sysutil/machine_id.h"

#include "platform/text_encoding.h"
#include "sysutil/machine_facts.h"
#include "sysutil/registry_operations.h"

namespace sysutil {

std::string GetMachineId() {
  std::wstring stored;
  if (RegReadString(platform::RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue, &stored) &&
      !stored.empty())
    return platform::WideToAnsi(stored);
  const std::string id = MakeRandomId();
  (void)RegWriteString(platform::RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue,
                       platform::Utf8ToWide(id));
  return id;
}

}  // namespace sysutil
