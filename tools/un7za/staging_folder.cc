/*
 * Makes a private staging folder beside the target, named after this process's id, and removes it
 * when the StagingFolder is destroyed. Before creating it, Create sweeps the same parent for
 * staging folders whose id matches no running process and deletes their host trees, so folders
 * left by killed runs do not pile up.
 */
#include "staging_folder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/file_finder.h"
#include "platform/file_system.h"
#include "platform/path_translation.h"
#include "platform/process_snapshot.h"
#include "platform/text_encoding.h"

namespace un7za {
namespace {

constexpr wchar_t kPrefix[] = L"~7za";
constexpr wchar_t kSuffix[] = L".tmp";

void RemoveHostTree(const std::string& host_path) {
  std::error_code ignored;
  std::filesystem::remove_all(host_path, ignored);
}

// The folder that holds the staging folder: the target's parent ("C:" for the drive's root).
std::wstring HomeFor(std::wstring_view target) {
  // A separator at index 2 or earlier means the target sits at the drive root: "C:\app" gives
  // "C:", while "C:\a\b" gives "C:\a".
  const size_t slash = target.rfind(L'\\');
  if (slash == std::wstring_view::npos || slash < 3)
    return std::wstring(target.substr(0, 2));
  return std::wstring(target.substr(0, slash));
}

// Removes staging folders of runs that no longer exist (ended at a time-out, for example).
void RemoveAbandoned(const std::wstring& home) {
  std::vector<uint32_t> running;
  for (const platform::ProcessEntry& process : platform::SnapshotProcesses())
    running.push_back(process.id);
  platform::FileFinder finder;
  const std::wstring pattern = home + L"\\" + kPrefix + L"*" + kSuffix;
  for (bool more = finder.First(pattern); more; more = finder.Next()) {
    const std::wstring& name = finder.data().name;
    // wcstoul stops at ".tmp", so "~7za1234.tmp" yields 1234, and a name without digits yields 0.
    const std::wstring digits = name.substr(std::size(kPrefix) - 1);
    const uint32_t id = static_cast<uint32_t>(std::wcstoul(digits.c_str(), nullptr, 10));
    if (std::find(running.begin(), running.end(), id) != running.end())
      continue;
    if (const platform::TranslatedPath host = platform::WindowsToHostPath(home + L"\\" + name))
      RemoveHostTree(host.host_path);
  }
}

}  // namespace

StagingFolder::~StagingFolder() {
  if (!host_path_.empty())
    RemoveHostTree(host_path_);
}

bool StagingFolder::Create(std::wstring_view target) {
  const std::wstring home = HomeFor(target);
  RemoveAbandoned(home);
  const std::wstring path = home + L"\\" + kPrefix + std::to_wstring(getpid()) + kSuffix;
  const platform::TranslatedPath host = platform::WindowsToHostPath(path);
  if (!host)
    return false;
  // Clears any tree left by an earlier process with the same id, so the folder is made afresh.
  RemoveHostTree(host.host_path);
  if (!platform::CreateDirectory(path))
    return false;
  path_ = path;
  host_path_ = host.host_path;
  return true;
}

}  // namespace un7za
