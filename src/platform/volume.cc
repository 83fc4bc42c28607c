/*
 * Answers the Windows volume queries from the current machine's drive list. Each function takes
 * CurrentMachine(), resolves its argument to a DriveConfig (through DriveOf for paths), and on
 * failure sets the last error and returns false. Free space comes from statvfs on the drive's host
 * folder, unless the drive has free_mib.
 */
#include "platform/volume.h"

#include <sys/statvfs.h>

#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

// A path starting with a letter and colon uses that letter; any other path uses the first
// character of its full form, and null when GetFullPathName gives nothing.
const DriveConfig* DriveOf(const MachineConfig& machine, std::wstring_view path) {
  if (path.size() < 2 || path[1] != L':') {
    // A relative or rooted path: the drive of its full form.
    const std::wstring full = GetFullPathName(path);
    if (full.empty())
      return nullptr;
    return machine.FindDrive(full[0]);
  }
  return machine.FindDrive(path[0]);
}

}  // namespace

uint32_t GetLogicalDrives() {
  uint32_t mask = 0;
  for (const DriveConfig& d : CurrentMachine()->drives)
    mask |= 1u << (d.letter - L'A');
  return mask;
}

std::vector<std::wstring> GetLogicalDriveStrings() {
  std::vector<std::wstring> roots;
  for (const DriveConfig& d : CurrentMachine()->drives)
    roots.push_back(std::wstring(1, d.letter) + L":\\");
  return roots;
}

DriveType GetDriveType(std::wstring_view root) {
  const auto machine = CurrentMachine();
  const DriveConfig* d = DriveOf(*machine, root);
  return d ? d->type : DriveType::kNoRootDirectory;
}

bool GetVolumeFileSystemName(std::wstring_view path, std::wstring* file_system) {
  const auto machine = CurrentMachine();
  const DriveConfig* d = DriveOf(*machine, path);
  if (!d) {
    SetLastError(kErrorPathNotFound);
    return false;
  }
  *file_system = Utf8ToWide(d->file_system);
  return true;
}

bool QueryDosDevice(std::wstring_view drive, std::wstring* device) {
  const auto machine = CurrentMachine();
  const DriveConfig* d = drive.size() >= 1 ? machine->FindDrive(drive[0]) : nullptr;
  // "C" and "C:" are accepted, but "CX" fails because its second character is not a colon.
  if (!d || d->device_name.empty() || (drive.size() >= 2 && drive[1] != L':')) {
    SetLastError(kErrorFileNotFound);
    return false;
  }
  *device = d->device_name;
  return true;
}

bool GetDiskFreeSpaceEx(std::wstring_view path, DiskSpace* space) {
  const auto machine = CurrentMachine();
  const DriveConfig* d = DriveOf(*machine, path);
  if (!d) {
    SetLastError(kErrorPathNotFound);
    return false;
  }
  struct statvfs vfs;
  if (statvfs(d->host_folder.c_str(), &vfs) != 0) {
    SetLastError(kErrorPathNotFound);
    return false;
  }
  space->total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  space->total_free_bytes = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
  space->free_bytes_available = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  if (d->free_mib) {
    // Both free figures become free_mib in bytes, e.g. 512 << 20 = 536870912. The total is raised
    // when needed so that free never exceeds it.
    space->total_free_bytes = space->free_bytes_available = *d->free_mib << 20;
    if (space->total_bytes < space->total_free_bytes)
      space->total_bytes = space->total_free_bytes;
  }
  SetLastError(kErrorSuccess);
  return true;
}

}  // namespace platform
