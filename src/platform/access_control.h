// Access rights on the machine's folders: the stand-in for a folder's discretionary access list
// (GetNamedSecurityInfo / SetEntriesInAcl / SetNamedSecurityInfo on a file object).
//
// This host has one user, so a grant cannot be enforced the Windows way. The stand-in keeps each
// folder's explicit entries in the machine state (state/access_control.txt, one entry per line:
// folder, trustee SID, access mask, inheritance flags) so that they can be read back and shown, and
// gives the grant its effect on the host: a folder whose list grants full access to Everyone,
// Administrators or Users with inheritance becomes writable for all host users, with everything in
// it (symbolic links are not followed).
//
// Thread: any. Two processes changing the same folder's list at once: the last write wins.
#ifndef PLATFORM_ACCESS_CONTROL_H_
#define PLATFORM_ACCESS_CONTROL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The well-known groups and their security identifiers.
inline constexpr wchar_t kSidEveryone[] = L"S-1-1-0";
inline constexpr wchar_t kSidBuiltinAdministrators[] = L"S-1-5-32-544";
inline constexpr wchar_t kSidBuiltinUsers[] = L"S-1-5-32-545";

// FILE_ALL_ACCESS.
inline constexpr uint32_t kFileAllAccess = 2032127;
// Inheritance flags of an entry.
inline constexpr uint32_t kObjectInherit = 0x1;
inline constexpr uint32_t kContainerInherit = 0x2;

struct AccessEntry {
  std::wstring trustee_sid;  // "S-1-1-0"
  uint32_t access_mask = 0;
  uint32_t inheritance = 0;
  bool operator==(const AccessEntry&) const = default;
};

// The folder's explicit entries (empty when none were ever set). False with the last error set when
// the path is not an existing folder.
[[nodiscard]] bool GetFolderAccessList(std::wstring_view folder, std::vector<AccessEntry>* entries);

// Merges `entries` into the folder's list (an entry for a trustee already in the list replaces it),
// records the list and applies it to the host folder tree. False with the last error set when the
// path is not an existing folder or the list or permissions cannot be written.
[[nodiscard]] bool SetFolderAccessEntries(std::wstring_view folder, const std::vector<AccessEntry>& entries);

// Every recorded folder with its entries, for the machine tool.
struct FolderAccessList {
  std::wstring folder;
  std::vector<AccessEntry> entries;
};
std::vector<FolderAccessList> RecordedAccessLists();

}  // namespace platform

#endif  // PLATFORM_ACCESS_CONTROL_H_
