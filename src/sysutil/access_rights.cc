/*
 * Grants full, inherited access on an existing folder to three well-known groups, building one
 * entry per group and handing the entries to the platform's access-list writer.
 */
#include "sysutil/access_rights.h"

#include <vector>

#include "platform/access_control.h"
#include "platform/file_system.h"

namespace sysutil {

bool GrantFullAccess(std::wstring_view folder) {
  if (folder.empty() || !platform::IsDirectory(folder))
    return false;
  std::vector<platform::AccessEntry> current;
  // The current list must be readable before anything is written; a failed read returns false and
  // leaves the folder as it was.
  if (!platform::GetFolderAccessList(folder, &current))
    return false;
  std::vector<platform::AccessEntry> grants;
  for (const wchar_t* sid :
       {platform::kSidEveryone, platform::kSidBuiltinAdministrators, platform::kSidBuiltinUsers}) {
    grants.push_back({sid, platform::kFileAllAccess, platform::kObjectInherit | platform::kContainerInherit});
  }
  return platform::SetFolderAccessEntries(folder, grants);
}

}  // namespace sysutil
