// The machine's drives as the volume functions report them: the logical-drive list, drive types,
// file-system names, device names and free space. Drives come from machine.ini (machine.h); free
// space is the host's for the drive's folder unless machine.ini gives free_mib.
//
// Thread: any.
#ifndef PLATFORM_VOLUME_H_
#define PLATFORM_VOLUME_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Bit 0 = A:, bit 1 = B:, ...
uint32_t GetLogicalDrives();
// "C:\", "Z:\", ... in letter order (the GetLogicalDriveStringsW list).
std::vector<std::wstring> GetLogicalDriveStrings();
// The type of the drive of `root` ("C:\" or any path on it); kNoRootDirectory for an unmapped one.
DriveType GetDriveType(std::wstring_view root);
// The file-system name ("NTFS", "FAT32") of the drive of `path`; false for an unmapped drive.
bool GetVolumeFileSystemName(std::wstring_view path, std::wstring* file_system);
// The device name of a drive ("C:" -> "\Device\HarddiskVolume2"), as QueryDosDeviceW gives it;
// false when the drive is unmapped or its device query fails (no device in machine.ini).
bool QueryDosDevice(std::wstring_view drive, std::wstring* device);

struct DiskSpace {
  uint64_t free_bytes_available = 0;  // For the caller (the same here: no quotas).
  uint64_t total_bytes = 0;
  uint64_t total_free_bytes = 0;
};
// Free space of the volume that holds `path` (a folder or "C:"); false for an unmapped drive or a
// failed query.
bool GetDiskFreeSpaceEx(std::wstring_view path, DiskSpace* space);

}  // namespace platform

#endif  // PLATFORM_VOLUME_H_
