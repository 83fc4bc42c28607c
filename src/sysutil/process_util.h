// Running programs and finding running processes.
//
// Thread: any. RunProcess blocks the calling thread for as long as the child runs (or until the
// time-out).
#ifndef SYSUTIL_PROCESS_UTIL_H_
#define SYSUTIL_PROCESS_UTIL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sysutil {

// The exit code RunProcess reports when the child did not end within the time-out.
inline constexpr int kRunProcessTimedOut = 301;

// How the child gets Windows paths in its arguments: as written (Windows programs of the machine),
// or translated to host paths (host programs such as the 7-Zip console tool).
enum class ArgumentPaths { kAsWritten, kTranslated };

// Runs a Windows command line (no shell; platform/process.h) with its standard output and standard
// error on two pipes and waits for it: without limit when `timeout_ms` is below 1. Both streams are
// read while the child runs, so a child that writes a lot never blocks, and their bytes are appended
// unchanged to `std_output` and `std_error` (either may be null).
//  - The child cannot be started: false, `exit_code` unchanged.
//  - Time-out: `exit_code` = 301, false; the child is ended together with its process group (it
//    leads one) before this returns, and its output is dropped.
//  - Otherwise: `exit_code` = the child's, true.
// `argument_paths` says whether Windows paths in the arguments reach the child as written.
bool RunProcess(std::wstring_view command_line,
                int64_t timeout_ms,
                int* exit_code,
                std::string* std_output,
                std::string* std_error,
                ArgumentPaths argument_paths = ArgumentPaths::kAsWritten);

// Ids of the running processes whose executable file name equals `exe_name` without regard to case.
std::vector<uint32_t> FindProcessIds(std::wstring_view exe_name);

// The process's image path in drive form ("C:\Program Files\x.exe"), found through its device form;
// false with an empty `path` when the process cannot be inspected or its drive has no device name.
bool ProcessImagePath(uint32_t process_id, std::wstring* path);

// "\Device\HarddiskVolume2\x\y.exe" -> "C:\x\y.exe": the drives (but A: and B:) are asked for their
// device names in order; the first whose name begins the path, followed by "\" or nothing, gives
// the drive letter. A drive whose device query fails ends the search. False, with `drive_path` =
// `device_path`, when no drive matched.
bool DevicePathToDrivePath(std::wstring_view device_path, std::wstring* drive_path);

}  // namespace sysutil

#endif  // SYSUTIL_PROCESS_UTIL_H_
