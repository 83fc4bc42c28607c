// The Windows locking rules of the stand-in, on host files identified by device and inode.
//
// Two things lock a file:
//  - the image of a running process (any process whose executable is that device and inode), and
//  - an open through platform::File that does not share writing: it holds an open-file-description
//    lock on the file (exclusive when nothing is shared, shared when reading is shared), which other
//    processes of the machine see as well and which the kernel releases when the file is closed or
//    its process ends.
// A rename keeps both, because both follow the inode.
//
// Thread: any.
#ifndef PLATFORM_INTERNAL_FILE_LOCK_H_
#define PLATFORM_INTERNAL_FILE_LOCK_H_

#include <string>

namespace platform::internal {

enum class LockState {
  kFree,
  kOpenWithoutSharing,  // Another open of the file denies this access.
  kRunningImage,        // A running process executes this file.
};

enum class Intent { kRead, kWriteOrDelete };

// Whether `host_path` may be opened or deleted with `intent` right now.
LockState CheckFileLock(const std::string& host_path, Intent intent);

// Whether any running process executes the file with that device and inode.
bool IsRunningImage(unsigned long long device, unsigned long long inode);

}  // namespace platform::internal

#endif  // PLATFORM_INTERNAL_FILE_LOCK_H_
