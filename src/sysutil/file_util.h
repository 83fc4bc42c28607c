// The installer's file and folder operations. Paths are Windows paths (UTF-16 text) unless the
// name says ANSI (narrow text in the machine's ANSI code page). Results are reported only through
// the return value; nothing is logged.
//
// Thread: any. No state.
#ifndef SYSUTIL_FILE_UTIL_H_
#define SYSUTIL_FILE_UTIL_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace sysutil {

// CreateFolderTree refuses paths of this many UTF-16 units or more.
inline constexpr size_t kMaxFolderTreePath = 261;

// One folder; false for an empty path; an existing folder counts as success.
bool CreateFolder(std::wstring_view path);
// Every prefix of `path` that ends just before a "\" (or a "/" once no "\" is left) is created in
// order with CreateFolder; the result is the last one's. The part after the last separator is not
// created (append "\" to create the whole path). False for an empty path, a path without separators
// or one of 261 characters or more; true for a drive root.
//   CreateFolderTree(L"C:\\a\\b\\") creates C:\a and C:\a\b; CreateFolderTree(L"C:\\a\\b") only C:\a.
bool CreateFolderTree(std::wstring_view path);
// Creates the path's folders and then the file (truncating it when it exists). False for an empty
// path or when the file cannot be created.
bool CreateEmptyFile(std::wstring_view path);
// The path up to and including its last "\" or "/"; empty when there is none.
std::wstring FolderPart(std::wstring_view path);
// "/" turned into "\", then "." and ".." names resolved (never above the root); empty for an empty
// input or a result that does not fit 260 characters.
std::wstring Canonicalize(std::wstring_view path);

// Deletes a file that may be in use. True when there is nothing to delete (no such file, or a
// folder) or the file is gone; otherwise the file is renamed to path + ".tmp" (replacing an older
// one), which is deleted or, when that fails too, recorded for deletion at the next restart; false
// in that last case. The original name is free at once either way.
bool DeleteOrDefer(std::wstring_view path);
// Deletes a file of that name if there is one, then everything inside the folder, then the folder
// itself; returns whether the folder could be removed. False for an empty path.
bool DeleteFolderContents(std::wstring_view path);
// Deletes the folder's files and sub-folders by their ANSI names, and the folder itself when
// `remove_root` is set (the result is then the removal's; true otherwise). Names that the ANSI code
// page cannot hold are not reached.
bool DeleteTreeAnsi(std::string_view ansi_path, bool remove_root);
// True when path + "//*" finds anything (a folder has at least "." and "..").
bool IsFolderAnsi(std::string_view ansi_path);
// Size in bytes of a file that can be opened for reading; -1 when it cannot.
int64_t FileSize(std::wstring_view path);
// True when the existing file's extension (".exe") equals `extensions` or is contained in it,
// without regard to case. False for empty arguments, a missing file or a file without extension.
bool HasExtension(std::wstring_view path, std::wstring_view extensions);
// Writes the program's own resource (type and name as resource.h finds them) to a new or
// truncated file, not shared while it is written; true when all bytes were written.
bool WriteResourceToFile(std::wstring_view path, std::wstring_view type, std::wstring_view name);
bool WriteResourceToFile(std::wstring_view path, int numeric_type, std::wstring_view name);

// A new empty file with a unique name in the user's temporary folder: the first three characters
// of `prefix`, a hexadecimal number and ".tmp". Empty on failure.
std::wstring CreateUniqueTempFile(std::wstring_view prefix);

}  // namespace sysutil

#endif  // SYSUTIL_FILE_UTIL_H_
