#include "platform/internal/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform::internal {
namespace {

// The kernel runs only files with an execute permission, so only those can be a running image;
// the others need no look through /proc (which costs a stat per process).
constexpr mode_t kAnyExecute = S_IXUSR | S_IXGRP | S_IXOTH;

}  // namespace

bool IsRunningImage(unsigned long long device, unsigned long long inode) {
  DIR* proc = opendir("/proc");
  if (!proc)
    return false;
  bool found = false;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
      continue;
    const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
    struct stat st;
    // stat() follows the link to the image itself, even when the image was renamed or deleted.
    if (stat(exe.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

LockState CheckFileLock(const std::string& host_path, Intent intent) {
  const int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  struct stat st;
  if (fd < 0) {
    // Unreadable files can still be a running image.
    if (intent == Intent::kWriteOrDelete && stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & kAnyExecute) && IsRunningImage(st.st_dev, st.st_ino)) {
      return LockState::kRunningImage;
    }
    return LockState::kFree;
  }
  LockState state = LockState::kFree;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    struct flock probe;
    std::memset(&probe, 0, sizeof(probe));
    // A write probe meets every lock; a read probe meets only the exclusive ones.
    probe.l_type = intent == Intent::kRead ? F_RDLCK : F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
      state = LockState::kOpenWithoutSharing;
    } else if (intent == Intent::kWriteOrDelete && (st.st_mode & kAnyExecute) &&
               IsRunningImage(st.st_dev, st.st_ino)) {
      state = LockState::kRunningImage;
    }
  }
  close(fd);
  return state;
}

}  // namespace platform::internal
