// The machine's processes as a toolhelp snapshot lists them, and the image of one process in
// device form (GetProcessImageFileNameW) or drive form (QueryFullProcessImageNameW). Read from
// /proc: every process this user may inspect is a process of the machine, except those started
// for another machine root (their CORVANE_MACHINE names another folder).
//
// Thread: any.
#ifndef PLATFORM_PROCESS_SNAPSHOT_H_
#define PLATFORM_PROCESS_SNAPSHOT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
  uint32_t id = 0;
  uint32_t parent_id = 0;
  std::wstring exe_file;  // The image's file name without folder ("Corvane.exe").
};

std::vector<ProcessEntry> SnapshotProcesses();

// The image path in drive form ("C:\Program Files\x.exe"); false when the process does not exist
// or cannot be inspected.
bool QueryFullProcessImageName(uint32_t process_id, std::wstring* path);
// The image path in device form ("\Device\HarddiskVolume2\Program Files\x.exe"); false also when
// the image's drive has no device name.
bool GetProcessImageFileName(uint32_t process_id, std::wstring* device_path);

// Ends a process of the machine at once (OpenProcess + TerminateProcess); false when it does not
// exist or may not be ended.
bool TerminateProcessById(uint32_t process_id);

}  // namespace platform

#endif  // PLATFORM_PROCESS_SNAPSHOT_H_
