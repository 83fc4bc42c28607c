// The Windows sharing rules of the stand-in, on host files, visible to every process of the
// machine.
//
// An open through platform::File says what it does (read, write) and what it lets others do
// (share read, write, delete), as CreateFileW does. It marks both on the file itself with
// open-file-description locks on single bytes far beyond any real content: one byte per access
// it uses, one per access it denies. The kernel releases them when the file is closed or its
// process ends, and they follow the inode through a rename.
//
// A new open fails when another open denies an access it asks for, or uses an access it denies;
// a delete (or a rename that replaces the file) fails while any open does not share delete. Check
// and claim happen under a short per-file gate (an flock on the file), so two processes can never
// both pass the check: the check and the open are one step.
//
// The image of a running process is locked as well: it cannot be opened for writing or deleted,
// while a rename is allowed.
//
// Thread: any.
#ifndef PLATFORM_INTERNAL_FILE_LOCK_H_
#define PLATFORM_INTERNAL_FILE_LOCK_H_

#include <cstdint>
#include <string>

namespace platform::internal {

enum class LockState {
  kFree,
  kOpenWithoutSharing,  // Another open of the file denies this access.
  kRunningImage,        // A running process executes this file.
};

// What an open does and what it shares (FileShare bits: read 1, write 2, delete 4).
struct SharingRequest {
  bool reads = false;
  bool writes = false;
  uint32_t share = 0;
};

// Checks `request` against the other opens of the file behind `fd` (a fresh open of it) and, when
// it fits, marks the file with it for as long as `fd` stays open. The check and the marks happen
// under the file's gate. A file that `fd` cannot mark (opened for writing only) is still checked.
LockState ClaimSharing(int fd, const SharingRequest& request);

// Runs `remove` (an unlink or a rename over `host_path`) under the file's gate when the file may be
// deleted (no open denies deleting, not a running image), so that no open can claim the file
// between the check and the removal. A path that is no regular file runs `remove` at once.
// Returns the state that decided.
template <class Remove>
LockState RemoveUnlessLocked(const std::string& host_path, Remove remove);

// Whether any running process executes the file with that device and inode.
bool IsRunningImage(unsigned long long device, unsigned long long inode);

// --- Implementation details of RemoveUnlessLocked ---

// The file's gate, held while this object lives; invalid (and holding nothing) for a path that
// is no regular file.
class FileGate {
 public:
  explicit FileGate(const std::string& host_path);
  ~FileGate();
  FileGate(const FileGate&) = delete;
  FileGate& operator=(const FileGate&) = delete;
  LockState state() const { return state_; }

 private:
  int fd_ = -1;
  LockState state_ = LockState::kFree;
};

template <class Remove>
LockState RemoveUnlessLocked(const std::string& host_path, Remove remove) {
  FileGate gate(host_path);
  if (gate.state() == LockState::kFree)
    remove();
  return gate.state();
}

}  // namespace platform::internal

#endif  // PLATFORM_INTERNAL_FILE_LOCK_H_
