/*
 * Implements the installer's path text handling and its file and folder creation and deletion on
 * top of the platform's file, finder and attribute calls. Tree deletions walk folders with
 * FileFinder and treat any reparse point as a link to remove in place, never one to descend into.
 * FolderPart, Canonicalize and IsDriveRoot work on text alone; CreateEmptyFile builds on
 * FolderPart and CreateFolderTree, and HasExtension builds on Canonicalize. Many individual
 * platform calls have their results left unchecked, and only the final step decides the return
 * value.
 */
#include "sysutil/file_util.h"

#include <optional>
#include <vector>

#include "platform/file.h"
#include "platform/file_finder.h"
#include "platform/file_system.h"
#include "platform/resource.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace sysutil {
namespace {

// Canonicalize cuts its input to this many units first, and it refuses a result of this length or
// longer.
constexpr size_t kMaxCanonicalPath = 260;

// True for "C:", "C:\" and "C:/", with any first unit; "C:\a" is too long to count.
bool IsDriveRoot(std::wstring_view path) {
  if (path.size() < 2 || path.size() > 3 || path[1] != L':')
    return false;
  return path.size() == 2 || path[2] == L'\\' || path[2] == L'/';
}

// Removes a link found in a tree as the link itself. A link to a folder elsewhere (the package
// folder may hold one, and Z: maps the whole host) must never lead a delete out of the tree.
void DeleteLink(const std::wstring& path, uint32_t attributes) {
  if (attributes & platform::kFileAttributeDirectory)
    platform::RemoveDirectory(path);
  else
    platform::DeleteFile(path);
}

// Deletes everything below `folder` (a full path ending in "\"); files are made writable first, as
// the shell's silent delete does. Continues past files that cannot be deleted.
void DeleteContentsRecursively(const std::wstring& folder) {
  platform::FileFinder finder;
  // `folder` must end in "\" because names are appended straight to it; "." and ".." are skipped
  // so the walk never climbs out of the tree.
  for (bool more = finder.First(folder + L"*.*"); more; more = finder.Next()) {
    const platform::FindData& entry = finder.data();
    if (entry.name == L"." || entry.name == L"..")
      continue;
    const std::wstring path = folder + entry.name;
    // The link test comes before the folder test: a link to a folder carries both bits, and
    // testing the folder bit first would recurse into the link's target.
    if (entry.attributes & platform::kFileAttributeReparsePoint) {
      DeleteLink(path, entry.attributes);
    } else if (entry.attributes & platform::kFileAttributeDirectory) {
      // A sub-folder is emptied first because RemoveDirectory removes only an empty folder; its
      // result is ignored, like every other result here.
      DeleteContentsRecursively(path + L"\\");
      platform::RemoveDirectory(path);
    } else {
      platform::SetFileAttributes(path, platform::kFileAttributeNormal);
      platform::DeleteFile(path);
    }
  }
}

// A resource that was not found arrives as nullopt and creates no file; otherwise the file is
// created or truncated before any byte is written.
bool WriteBytes(std::wstring_view path, std::optional<platform::ResourceBytes> bytes) {
  if (!bytes || path.empty())
    return false;
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kNone,
                 platform::CreateDisposition::kCreateAlways)) {
    return false;
  }
  const bool written = file.Write(bytes->data(), bytes->size());
  // Close is evaluated before `written`, so the handle is closed even after a failed write, and
  // both must succeed.
  return file.Close() && written;
}

}  // namespace

bool CreateFolder(std::wstring_view path) {
  if (path.empty())
    return false;
  if (platform::CreateDirectory(path))
    return true;
  // A failure because the name exists counts as success only when that name is a folder; an
  // existing file of that name gives false.
  return platform::GetLastError() == platform::kErrorAlreadyExists && platform::IsDirectory(path);
}

bool CreateFolderTree(std::wstring_view path) {
  if (path.empty() || platform::Utf16Length(path) >= kMaxFolderTreePath)
    return false;
  if (IsDriveRoot(path))
    return true;
  bool result = false;
  bool any = false;
  size_t from = 0;
  for (;;) {
    // A "\" is looked for first, and "/" is used only when no "\" remains after `from`, so for
    // "C:/a\b" only the prefix "C:/a" is tried.
    size_t separator = path.find(L'\\', from);
    if (separator == std::wstring_view::npos)
      separator = path.find(L'/', from);
    if (separator == std::wstring_view::npos)
      break;
    // Each prefix is tried even after an earlier one failed, and only the last result is kept:
    // "C:\a\b\" calls with "C:", "C:\a" and "C:\a\b", and the answer is the one for "C:\a\b".
    result = CreateFolder(path.substr(0, separator));
    any = true;
    from = separator + 1;
  }
  return any && result;
}

bool CreateEmptyFile(std::wstring_view path) {
  if (path.empty())
    return false;
  // The tree's result is not checked. FolderPart keeps the trailing separator, so "C:\a\b\f.txt"
  // creates C:\a and C:\a\b, and Open alone decides the answer.
  CreateFolderTree(FolderPart(path));
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kNone,
                 platform::CreateDisposition::kCreateAlways)) {
    return false;
  }
  return file.Close();
}

std::wstring FolderPart(std::wstring_view path) {
  // Either separator counts: "C:\a/f" gives "C:\a/", and "f" gives an empty string.
  const size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring_view::npos)
    return {};
  return std::wstring(path.substr(0, last + 1));
}

std::wstring Canonicalize(std::wstring_view path) {
  if (path.empty())
    return {};
  // The cut happens before any resolution, so a long input is shortened even when ".." would have
  // brought it back under the limit.
  std::wstring text(path.substr(0, kMaxCanonicalPath));
  for (wchar_t& c : text) {
    if (c == L'/')
      c = L'\\';
  }
  // Root part kept as it stands: "C:\", "\\server\share\", "\" or nothing.
  size_t root_end = 0;
  if (text.size() >= 2 && text[1] == L':') {
    root_end = text.size() >= 3 && text[2] == L'\\' ? 3 : 2;
  } else if (text.rfind(L"\\\\", 0) == 0) {
    const size_t server_end = text.find(L'\\', 2);
    const size_t share_end =
        server_end == std::wstring::npos ? std::wstring::npos : text.find(L'\\', server_end + 1);
    // "\\server\share\x" keeps "\\server\share\" as its root; with no separator after the share
    // name, the whole text is root and nothing is resolved.
    root_end = share_end == std::wstring::npos ? text.size() : share_end + 1;
  } else if (!text.empty() && text[0] == L'\\') {
    root_end = 1;
  }
  std::wstring root = text.substr(0, root_end);
  const std::wstring rest = text.substr(root_end);
  const bool trailing_separator = !rest.empty() && rest.back() == L'\\';
  std::vector<std::wstring> names;
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = rest.find(L'\\', i);
    if (end == std::wstring::npos)
      end = rest.size();
    const std::wstring name = rest.substr(i, end - i);
    i = end + 1;
    if (name.empty() || name == L".")
      continue;
    // ".." drops the previous name and is lost at the root: "C:\..\a" gives "C:\a".
    if (name == L"..") {
      if (!names.empty())
        names.pop_back();
      continue;
    }
    names.push_back(name);
  }
  std::wstring result = root;
  for (size_t n = 0; n < names.size(); ++n) {
    if (n > 0)
      result += L'\\';
    result += names[n];
  }
  // A trailing separator is kept only when a name remains: "C:\a\b\" stays as it is, while
  // "C:\a\..\" gives "C:\".
  if (trailing_separator && !names.empty())
    result += L'\\';
  if (result.size() == 2 && result[1] == L':')
    result += L'\\';  // "C:\.." is "C:\".
  if (result.empty() && !root.empty())
    result = root;
  // An input that was cut to 260 units and came through unchanged still fails here, because the
  // limit is 259.
  if (platform::Utf16Length(result) >= kMaxCanonicalPath)
    return {};
  return result;
}

bool DeleteOrDefer(std::wstring_view path) {
  if (path.empty() || !platform::PathExists(path))
    return true;
  if (platform::IsDirectory(path))
    return true;
  // Read-only attributes would make DeleteFile fail, so they are cleared first.
  platform::SetFileAttributes(path, platform::kFileAttributeNormal);
  if (platform::DeleteFile(path))
    return true;
  const std::wstring temp = std::wstring(path) + L".tmp";
  // Renaming frees the original name even for a file that is in use and cannot be deleted; the
  // rename's own result is not checked.
  platform::MoveFileEx(path, temp, platform::kMoveFileReplaceExisting);
  if (platform::DeleteFile(temp))
    return true;
  // The false answer tells the caller that the renamed file still exists for now.
  platform::MoveFileEx(temp, L"", platform::kMoveFileDelayUntilReboot);
  return false;
}

bool DeleteFolderContents(std::wstring_view path) {
  if (path.empty())
    return false;
  const uint32_t attributes = platform::GetFileAttributes(path);
  // A linked folder is removed as a link, so its target's contents are never touched.
  if (attributes != platform::kInvalidFileAttributes && (attributes & platform::kFileAttributeReparsePoint)) {
    // The named folder is itself a link: only the link goes.
    DeleteLink(std::wstring(path), attributes);
    return !platform::PathExists(path);
  }
  if (attributes != platform::kInvalidFileAttributes && !(attributes & platform::kFileAttributeDirectory)) {
    // A file at this path is deleted and the folder steps still run; RemoveDirectory then has
    // nothing to remove, so the answer is false.
    platform::DeleteFile(path);
  }
  std::wstring folder(path);
  // `path` is not empty here, so back() is valid; the separator is needed because
  // DeleteContentsRecursively appends names straight to it.
  if (folder.back() != L'\\')
    folder += L'\\';
  if (platform::IsDirectory(folder))
    DeleteContentsRecursively(folder);
  return platform::RemoveDirectory(path);
}

bool DeleteTreeAnsi(std::string_view ansi_path, bool remove_root) {
  const std::string base(ansi_path);
  // The root is tested for a link before any walk, so a linked root is either left alone or
  // removed as a link.
  const uint32_t root_attributes = platform::GetFileAttributes(platform::AnsiToWide(base));
  if (root_attributes != platform::kInvalidFileAttributes &&
      (root_attributes & platform::kFileAttributeReparsePoint)) {
    // A linked root is never walked: what it points at belongs to someone else.
    if (!remove_root)
      return true;
    DeleteLink(platform::AnsiToWide(base), root_attributes);
    return !platform::PathExists(platform::AnsiToWide(base));
  }
  platform::FileFinder finder;
  // Children are named base + "//" + name. Wide names from the finder pass through ANSI and back,
  // so a name the code page cannot hold does not lead back to its file.
  for (bool more = finder.First(platform::AnsiToWide(base + "//*.*")); more; more = finder.Next()) {
    const std::string name = platform::WideToAnsi(finder.data().name);
    if (name == "." || name == "..")
      continue;
    const std::string child = base + "//" + name;
    if (finder.data().attributes & platform::kFileAttributeReparsePoint) {
      DeleteLink(platform::AnsiToWide(child), finder.data().attributes);
    } else if (finder.data().attributes & platform::kFileAttributeDirectory) {
      // Sub-folders are always removed after they are emptied; their results, like those of the
      // file deletions, do not change the answer.
      DeleteTreeAnsi(child, true);
    } else {
      platform::DeleteFile(platform::AnsiToWide(child));
    }
  }
  if (!remove_root)
    return true;
  return platform::RemoveDirectory(platform::AnsiToWide(base));
}

bool IsFolderAnsi(std::string_view ansi_path) {
  platform::FileFinder finder;
  // Any entry the finder returns counts as a match.
  return finder.First(platform::AnsiToWide(std::string(ansi_path) + "//*"));
}

int64_t FileSize(std::wstring_view path) {
  platform::File file;
  // Sharing read and write lets the size be read while another handle has the file open.
  if (path.empty() || !file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                                 platform::CreateDisposition::kOpenExisting)) {
    return -1;
  }
  return file.Size();
}

bool HasExtension(std::wstring_view path, std::wstring_view extensions) {
  if (path.empty() || extensions.empty() || !platform::PathExists(path))
    return false;
  const std::wstring canonical = Canonicalize(path);
  const size_t name_start = canonical.find_last_of(L'\\') + 1;  // npos + 1 == 0.
  const size_t dot = canonical.rfind(L'.');
  // A dot before the last separator belongs to a folder name, so "C:\a.b\f" has no extension.
  if (dot == std::wstring::npos || dot < name_start)
    return false;
  const std::wstring extension = canonical.substr(dot);
  if (platform::EqualsIgnoringCase(extension, extensions))
    return true;
  // A sliding, case-blind comparison: ".dll" is found in ".exe;.dll" at offset 5.
  for (size_t i = 0; i + extension.size() <= extensions.size(); ++i) {
    if (platform::EqualsIgnoringCase(extensions.substr(i, extension.size()), extension))
      return true;
  }
  return false;
}

bool WriteResourceToFile(std::wstring_view path, std::wstring_view type, std::wstring_view name) {
  // An absent resource (nullopt) makes WriteBytes return false before any file is created.
  return WriteBytes(path, platform::FindResource(name, type));
}

bool WriteResourceToFile(std::wstring_view path, int numeric_type, std::wstring_view name) {
  return WriteBytes(path, platform::FindResource(name, numeric_type));
}

std::wstring CreateUniqueTempFile(std::wstring_view prefix) {
  std::wstring path;
  // A unique value of 0 asks for a generated number; a return of 0 means that no name was made.
  if (platform::GetTempFileName(platform::GetTempPath(), std::wstring(prefix), 0, &path) == 0)
    return {};
  return path;
}

}  // namespace sysutil
