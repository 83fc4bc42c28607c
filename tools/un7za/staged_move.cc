#include "staged_move.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "entry_name.h"
#include "platform/file_system.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace un7za {
namespace {

namespace fs = std::filesystem;

struct StagedEntry {
  std::wstring name;  // Relative Windows name.
  fs::path host;      // Where 7-Zip put it.
  bool folder = false;
  bool safe = false;
};

const char* ReasonFor(uint32_t error) {
  switch (error) {
    case platform::kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process.";
    case platform::kErrorAccessDenied:
      return "Access is denied.";
    case platform::kErrorPathNotFound:
      return "The system cannot find the path specified.";
    case platform::kErrorDiskFull:
      return "There is not enough space on the disk.";
    case platform::kErrorInvalidName:
      return "The filename, directory name, or volume label syntax is incorrect.";
    case platform::kErrorFilenameExcedRange:
      return "The filename or extension is too long.";
    default:
      return "Unknown error";
  }
}

// Long paths go to the file functions in their "\\?\" form, as 7za passes them.
std::wstring ForFileFunctions(const std::wstring& path) {
  return path.size() > platform::kMaxPathLength ? L"\\\\?\\" + path : path;
}

std::vector<StagedEntry> CollectEntries(const std::string& staging_host) {
  std::vector<StagedEntry> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(staging_host, error), end; !error && it != end;
       it.increment(error)) {
    const std::string relative = it->path().lexically_relative(staging_host).generic_string();
    // A "\\" inside a host name is a separator too, as it is where the archive was made.
    StagedEntry entry{WindowsEntryName(platform::Utf8ToWide(relative)), it->path(),
                      it->is_directory(error) && !it->is_symlink(error)};
    entry.safe = UnsafeNameReason(entry.name) == nullptr;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const StagedEntry& a, const StagedEntry& b) { return a.name < b.name; });
  return entries;
}

// The staged file's Windows path. A host path holding "\\" has no Windows path of its own, so such
// a file is first renamed to the top of the (private) staging folder.
std::wstring StagedWindowsPath(const fs::path& staging_host, const fs::path& host) {
  fs::path usable = host;
  if (host.string().find('\\') != std::string::npos) {
    static int renamed = 0;
    usable = staging_host / ("~entry-" + std::to_string(++renamed) + ".staged");
    std::error_code error;
    fs::rename(host, usable, error);
    if (error)
      return {};
  }
  return platform::HostToWindowsPath(usable.string());
}

class Mover {
 public:
  Mover(const std::string& staging_host, const std::wstring& target, const EntryAttributes& attributes)
      : staging_host_(staging_host), target_(target), attributes_(attributes) {}

  size_t failures() const { return failures_; }

  void Move(const StagedEntry& entry) {
    if (!entry.safe)
      return Fail(std::string("Dangerous path was refused (") + UnsafeNameReason(entry.name) +
                  ") : " + platform::WideToAnsi(entry.name));
    const std::wstring path = target_ + L"\\" + entry.name;
    MakeFolders(entry.folder ? path + L"\\" : path);
    if (!entry.folder && !ReplaceWith(entry, path))
      return;
    if (const auto found = attributes_.find(entry.name); found != attributes_.end() && found->second)
      platform::SetFileAttributes(ForFileFunctions(path), found->second);
  }

 private:
  void Fail(const std::string& text) {
    ErrorLine(text);
    ++failures_;
  }

  void FailOn(const char* what, const std::wstring& path, uint32_t error) {
    Fail(std::string(what) + " : " + ReasonFor(error) + " : " + platform::WideToAnsi(path));
  }

  // Every folder from the target down to the last "\" of `path`.
  void MakeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', target_.size() + 1); at != std::wstring::npos;
         at = path.find(L'\\', at + 1)) {
      std::wstring folder = path.substr(0, at);
      if (made_folders_.insert(folder).second)
        platform::CreateDirectory(ForFileFunctions(folder));
    }
  }

  // With -y an existing file is replaced: it must be deleted first, which a lock forbids. A read-only
  // file loses the attribute first, as 7za does.
  bool ReplaceWith(const StagedEntry& entry, const std::wstring& path) {
    const std::wstring file = ForFileFunctions(path);
    if (platform::PathExists(file) && !platform::DeleteFile(file)) {
      const uint32_t error = platform::GetLastError();
      const uint32_t attributes = platform::GetFileAttributes(file);
      const bool read_only =
          attributes != platform::kInvalidFileAttributes && (attributes & platform::kFileAttributeReadOnly);
      if (!read_only || !platform::SetFileAttributes(file, platform::kFileAttributeNormal) ||
          !platform::DeleteFile(file)) {
        FailOn("Can not delete output file", path, read_only ? platform::GetLastError() : error);
        return false;
      }
    }
    const std::wstring staged = StagedWindowsPath(staging_host_, entry.host);
    if (staged.empty() || !platform::MoveFileEx(ForFileFunctions(staged), file, 0)) {
      FailOn("Can not open output file", path, platform::GetLastError());
      return false;
    }
    return true;
  }

  const fs::path staging_host_;
  const std::wstring& target_;
  const EntryAttributes& attributes_;
  std::set<std::wstring> made_folders_;
  size_t failures_ = 0;
};

}  // namespace

void ErrorLine(const std::string& text) {
  // 7-Zip on Windows ends its console lines with CR LF; the installer's judge relies on the CR.
  std::fprintf(stderr, "ERROR: %s\r\n", text.c_str());
}

size_t MoveStagedEntries(const std::string& staging_host,
                         const std::wstring& target,
                         const EntryAttributes& attributes) {
  Mover mover(staging_host, target, attributes);
  for (const StagedEntry& entry : CollectEntries(staging_host))
    mover.Move(entry);
  return mover.failures();
}

}  // namespace un7za
