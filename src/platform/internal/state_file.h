// The machine's state files: small text files in the machine root's state/ folder that several
// processes of the machine read and change (file operations pending for the restart, opened
// addresses, restart requests, folder access lists), and the lock that private-profile writes
// take as well.
//
// Every change is a read-modify-write under one lock that holds across processes (an flock on
// state/state.lock; the machine's cmd.exe stand-in takes the same lock), and the new content
// replaces the old file in one rename of a fully written and synced temporary file. A crash or a
// full disk therefore leaves either the old file or the new one, whole; readers need no lock.
//
// Thread: any. The lock is exclusive between threads of one process as well.
#ifndef PLATFORM_INTERNAL_STATE_FILE_H_
#define PLATFORM_INTERNAL_STATE_FILE_H_

#include <functional>
#include <string>
#include <string_view>

namespace platform::internal {

// The file every writer of the machine's state locks (in the state folder).
inline constexpr char kStateLockFile[] = "state.lock";

// Holds the machine-wide state lock while it lives. Blocks until the lock is free; when the lock
// file cannot be opened the holder carries on unlocked (the state folder is then unusable anyway
// and the write that follows reports the failure).
class MachineStateLock {
 public:
  MachineStateLock();
  ~MachineStateLock();
  MachineStateLock(const MachineStateLock&) = delete;
  MachineStateLock& operator=(const MachineStateLock&) = delete;

 private:
  int fd_ = -1;
};

// Writes `bytes` to a new temporary file beside `host_path`, syncs it and renames it over
// `host_path`. On failure the temporary file is removed, `host_path` is untouched and errno tells
// why. The caller holds whatever lock orders its writers.
bool ReplaceHostFile(const std::string& host_path, std::string_view bytes);

// The whole state file `name` (empty when it does not exist).
std::string ReadStateFile(std::string_view name);
// Under MachineStateLock: reads the state file, lets `change` edit the text and replaces the file
// with the result (removes it when the result is empty). False when the new file could not be
// written; the old one then stays as it was.
bool UpdateStateFile(std::string_view name, const std::function<void(std::string*)>& change);

}  // namespace platform::internal

#endif  // PLATFORM_INTERNAL_STATE_FILE_H_
