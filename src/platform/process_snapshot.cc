#include "platform/process_snapshot.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

constexpr char kDeletedSuffix[] = " (deleted)";

// The host path of the process's image; empty when it cannot be read.
std::string ImageHostPath(uint32_t pid) {
  char buffer[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
  if (n <= 0)
    return {};
  std::string path(buffer, static_cast<size_t>(n));
  const size_t suffix = sizeof(kDeletedSuffix) - 1;
  if (path.size() > suffix && path.compare(path.size() - suffix, suffix, kDeletedSuffix) == 0) {
    path.resize(path.size() - suffix);
  }
  return path;
}

uint32_t ParentOf(uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses, so read after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  uint32_t parent = 0;
  rest >> state >> parent;
  return parent;
}

// The folder as one spelling, so that two names of one machine root compare equal.
std::string CanonicalFolder(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.lexically_normal().string();
}

// The machine root a process was started for, from its environment; empty when it names none or
// the environment cannot be read (another user's process).
std::string MachineRootOf(uint32_t pid) {
  std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  constexpr char kKey[] = "CORVANE_MACHINE=";
  for (std::string entry; std::getline(environ, entry, '\0');) {
    if (entry.rfind(kKey, 0) == 0)
      return entry.substr(sizeof(kKey) - 1);
  }
  return {};
}

// Several machines can run side by side on one host (tests, a demo beside a user's machine). A
// process started for another machine root is not a process of this machine: closing the
// product's processes here must never end another machine's product.
bool BelongsToOtherMachine(uint32_t pid, const std::string& own_root) {
  const std::string root = MachineRootOf(pid);
  return !root.empty() && CanonicalFolder(root) != own_root;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> entries;
  const std::string own_root = CanonicalFolder(MachineRootPath());
  DIR* proc = opendir("/proc");
  if (!proc)
    return entries;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const unsigned long pid = std::strtoul(e->d_name, &end, 10);
    if (*end != '\0' || pid == 0)
      continue;
    if (BelongsToOtherMachine(static_cast<uint32_t>(pid), own_root))
      continue;
    ProcessEntry entry;
    entry.id = static_cast<uint32_t>(pid);
    entry.parent_id = ParentOf(entry.id);
    const std::string image = ImageHostPath(entry.id);
    if (!image.empty()) {
      entry.exe_file = Utf8ToWide(image.substr(image.rfind('/') + 1));
    } else {
      // Another user's process: only its short command name is visible.
      std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name.empty())
        continue;  // Ended meanwhile.
      entry.exe_file = Utf8ToWide(name);
    }
    entries.push_back(std::move(entry));
  }
  closedir(proc);
  return entries;
}

bool QueryFullProcessImageName(uint32_t process_id, std::wstring* path) {
  const std::string image = ImageHostPath(process_id);
  if (image.empty()) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  *path = HostToWindowsPath(image);
  return !path->empty();
}

bool GetProcessImageFileName(uint32_t process_id, std::wstring* device_path) {
  std::wstring drive_path;
  if (!QueryFullProcessImageName(process_id, &drive_path))
    return false;
  std::wstring device;
  if (!QueryDosDevice(drive_path.substr(0, 2), &device))
    return false;
  *device_path = device + drive_path.substr(2);
  return true;
}

bool TerminateProcessById(uint32_t process_id) {
  if (process_id == 0)
    return false;
  return kill(static_cast<pid_t>(process_id), SIGKILL) == 0;
}

}  // namespace platform
