// MoveStagedEntries: brings what 7-Zip unpacked into the staging folder into the target through the
// machine's file operations, as 7za on Windows writes its output: an existing file is deleted
// first, and when that is refused (the file is locked: opened without sharing, or the image of a
// running program) it stays as it is, the refusal is reported on standard error in 7za's words -
// "ERROR: Can not delete output file : <reason> : <Windows path>" and CR LF - and the next entry
// follows. Every name is checked again on the way, so nothing lands outside the target.
//
// Thread: any.
#ifndef TOOLS_UN7ZA_STAGED_MOVE_H_
#define TOOLS_UN7ZA_STAGED_MOVE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace un7za {

// Windows attributes (file_system.h bits) for entries, by relative Windows name ("bin\a.exe").
using EntryAttributes = std::map<std::wstring, uint32_t>;

// Moves every file and folder under `staging_host` (a host path) to `target` (a Windows path) and
// applies `attributes`. Returns the number of entries that failed (each reported).
size_t MoveStagedEntries(const std::string& staging_host,
                         const std::wstring& target,
                         const EntryAttributes& attributes);

// Writes one 7za error line ("ERROR: <text>" + CR LF) to standard error.
void ErrorLine(const std::string& text);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_STAGED_MOVE_H_
