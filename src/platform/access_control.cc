/*
 * Keeps each folder's access entries as tab-separated lines in the machine's state file. Every
 * public function first normalizes the folder with CheckFolder, and lookups compare folders
 * ignoring case. GetFolderAccessList and RecordedAccessLists only read and parse the file.
 * SetFolderAccessEntries merges inside one UpdateStateFile call and then widens host permissions
 * when an entry grants full inherited access to a well-known group.
 */
#include "platform/access_control.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/file_system.h"
#include "platform/internal/state_file.h"
#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

constexpr char kStateFile[] = "access_control.txt";

struct Line {
  std::wstring folder;
  AccessEntry entry;
};

std::vector<Line> ParseLines(const std::string& content) {
  std::vector<Line> lines;
  std::istringstream in(content);
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    std::string folder, sid, mask, inheritance;
    // The inheritance field runs to the end of the line, so any extra tab-separated text stays in
    // it and strtoul reads only its leading number.
    if (!std::getline(fields, folder, '\t') || !std::getline(fields, sid, '\t') ||
        !std::getline(fields, mask, '\t') || !std::getline(fields, inheritance))
      continue;  // Not written by us; leave it out rather than guess.
    Line line;
    line.folder = Utf8ToWide(folder);
    line.entry.trustee_sid = Utf8ToWide(sid);
    // strtoul gives 0 for text that is not a number, so a damaged mask or inheritance field reads
    // back as an entry with no rights instead of dropping the line.
    line.entry.access_mask = static_cast<uint32_t>(std::strtoul(mask.c_str(), nullptr, 10));
    line.entry.inheritance = static_cast<uint32_t>(std::strtoul(inheritance.c_str(), nullptr, 10));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Line> ReadLines() {
  return ParseLines(internal::ReadStateFile(kStateFile));
}

std::string SerializeLines(const std::vector<Line>& lines) {
  std::ostringstream out;
  for (const Line& line : lines) {
    out << WideToUtf8(line.folder) << '\t' << WideToUtf8(line.entry.trustee_sid) << '\t'
        << line.entry.access_mask << '\t' << line.entry.inheritance << '\n';
  }
  return out.str();
}

bool IsWellKnownGroup(const std::wstring& sid) {
  return sid == kSidEveryone || sid == kSidBuiltinAdministrators || sid == kSidBuiltinUsers;
}

// Opens the tree to every host user: folders rwx, files rw (execute bits are left as they are).
bool MakeTreeWritableForAll(const std::string& host_root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Adds `add` to the existing bits, keeping setuid, setgid and sticky, and never removes any. A
  // path that cannot be stat'ed, or is a symbolic link, is skipped and counts as success.
  auto widen = [](const fs::path& p, mode_t add) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
      return true;
    return chmod(p.c_str(), (st.st_mode & 07777) | add) == 0;
  };
  if (!widen(host_root, 0777))
    return false;
  // directory_options::none does not descend into symlinked directories. An iterator error ends
  // the walk and makes the result false.
  for (auto it = fs::recursive_directory_iterator(host_root, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec))
      continue;
    if (!widen(it->path(), it->is_directory(ec) ? 0777 : 0666))
      return false;
  }
  return !ec;
}

bool CheckFolder(std::wstring_view folder, std::wstring* full) {
  if (folder.empty() || !IsDirectory(folder)) {
    SetLastError(folder.empty() ? kErrorInvalidParameter : kErrorFileNotFound);
    return false;
  }
  *full = GetFullPathName(folder);
  while (full->size() > 3 && full->back() == L'\\')
    full->pop_back();
  return true;
}

}  // namespace

bool GetFolderAccessList(std::wstring_view folder, std::vector<AccessEntry>* entries) {
  entries->clear();
  std::wstring full;
  if (!CheckFolder(folder, &full))
    return false;
  for (Line& line : ReadLines()) {
    if (EqualsIgnoringCase(line.folder, full))
      entries->push_back(std::move(line.entry));
  }
  return true;
}

bool SetFolderAccessEntries(std::wstring_view folder, const std::vector<AccessEntry>& entries) {
  std::wstring full;
  if (!CheckFolder(folder, &full))
    return false;
  bool opens_to_all = false;
  // One read-modify-write under the machine's state lock: a list another process records at the
  // same moment is kept, and a failed write leaves the old record whole.
  const bool recorded = internal::UpdateStateFile(kStateFile, [&](std::string* text) {
    std::vector<Line> lines = ParseLines(*text);
    for (const AccessEntry& entry : entries) {
      bool replaced = false;
      for (Line& line : lines) {
        // Folders match ignoring case and SIDs match exactly, and every matching line is replaced.
        // A trustee repeated in `entries` is appended once and then replaced by its later copy, so
        // the last copy wins.
        if (EqualsIgnoringCase(line.folder, full) && line.entry.trustee_sid == entry.trustee_sid) {
          line.entry = entry;
          replaced = true;
        }
      }
      if (!replaced)
        lines.push_back({full, entry});
      // Needs every bit of kFileAllAccess and both inheritance flags; a lesser grant is only
      // recorded.
      if (IsWellKnownGroup(entry.trustee_sid) && (entry.access_mask & kFileAllAccess) == kFileAllAccess &&
          (entry.inheritance & (kObjectInherit | kContainerInherit)) == (kObjectInherit | kContainerInherit))
        opens_to_all = true;
    }
    *text = SerializeLines(lines);
  });
  if (!recorded) {
    std::fprintf(stderr, "corvane machine: cannot record the access list of %s\n", WideToUtf8(full).c_str());
    SetLastError(kErrorAccessDenied);
    return false;
  }
  // Runs after the record is written, so a failed chmod returns false but leaves the new entries
  // recorded. The host tree is only ever widened, so later weaker entries take no rights back.
  if (opens_to_all) {
    const TranslatedPath host = WindowsToHostPath(full);
    if (!host || !MakeTreeWritableForAll(host.host_path)) {
      SetLastError(kErrorAccessDenied);
      return false;
    }
  }
  return true;
}

std::vector<FolderAccessList> RecordedAccessLists() {
  std::vector<FolderAccessList> lists;
  for (Line& line : ReadLines()) {
    FolderAccessList* list = nullptr;
    for (FolderAccessList& l : lists) {
      // Grouping ignores case. A group keeps the spelling of its first line, and groups come out
      // in order of first appearance.
      if (EqualsIgnoringCase(l.folder, line.folder))
        list = &l;
    }
    if (!list) {
      lists.push_back({line.folder, {}});
      list = &lists.back();
    }
    list->entries.push_back(std::move(line.entry));
  }
  return lists;
}

}  // namespace platform
