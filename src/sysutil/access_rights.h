// Opening a folder to every user of the machine (the installer does it for its data folders).
//
// Thread: any.
#ifndef SYSUTIL_ACCESS_RIGHTS_H_
#define SYSUTIL_ACCESS_RIGHTS_H_

#include <string_view>

namespace sysutil {

// Adds to the folder's access list one entry per well-known group - Everyone, BUILTIN\Administrators,
// BUILTIN\Users, in this order - each granting full file access (2,032,127), inherited by files and
// sub-folders, trustee given as a security identifier. False for an empty path or a path that is
// not a folder; otherwise whether writing the list back succeeded.
bool GrantFullAccess(std::wstring_view folder);

}  // namespace sysutil

#endif  // SYSUTIL_ACCESS_RIGHTS_H_
