#include "platform/internal/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::internal {
namespace {

// The kernel runs only files with an execute permission, so only those can be a running image;
// the others need no look through /proc (which costs a stat per process).
constexpr mode_t kAnyExecute = S_IXUSR | S_IXGRP | S_IXOTH;

// The marks live on single bytes far beyond any file's content; real byte-range locks of the
// file's data never reach them.
constexpr off_t kMarkBase = off_t{1} << 62;
enum Mark : off_t {
  kUsesRead = 0,
  kUsesWrite = 1,
  kDeniesRead = 2,
  kDeniesWrite = 3,
  kDeniesDelete = 4,
};

constexpr uint32_t kShareRead = 1;
constexpr uint32_t kShareWrite = 2;
constexpr uint32_t kShareDelete = 4;

// Whether another open holds `mark`. A test for an exclusive lock meets every other holder and
// never this descriptor's own marks.
bool Held(int fd, Mark mark) {
  struct flock probe;
  std::memset(&probe, 0, sizeof(probe));
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kMarkBase + mark;
  probe.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Shared marks: any number of opens may hold the same one.
bool Claim(int fd, Mark mark) {
  struct flock lock;
  std::memset(&lock, 0, sizeof(lock));
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkBase + mark;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

void Gate(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

void Ungate(int fd) {
  flock(fd, LOCK_UN);
}

bool IsRunning(const struct stat& st) {
  return (st.st_mode & kAnyExecute) && IsRunningImage(st.st_dev, st.st_ino);
}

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

LockState ClaimSharing(int fd, const SharingRequest& request) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return LockState::kFree;
  if (request.writes && IsRunning(st))
    return LockState::kRunningImage;
  // A descriptor opened for writing only cannot hold shared marks; it is still checked.
  const bool can_mark = (fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY;

  Gate(fd);
  const bool conflict = (request.reads && Held(fd, kDeniesRead)) ||
                        (request.writes && Held(fd, kDeniesWrite)) ||
                        (!(request.share & kShareRead) && Held(fd, kUsesRead)) ||
                        (!(request.share & kShareWrite) && Held(fd, kUsesWrite));
  if (!conflict && can_mark) {
    if (request.reads)
      Claim(fd, kUsesRead);
    if (request.writes)
      Claim(fd, kUsesWrite);
    if (!(request.share & kShareRead))
      Claim(fd, kDeniesRead);
    if (!(request.share & kShareWrite))
      Claim(fd, kDeniesWrite);
    if (!(request.share & kShareDelete))
      Claim(fd, kDeniesDelete);
  }
  Ungate(fd);
  return conflict ? LockState::kOpenWithoutSharing : LockState::kFree;
}

FileGate::FileGate(const std::string& host_path) {
  fd_ = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  struct stat st;
  if (fd_ < 0) {
    // Unreadable files can still be a running image.
    if (stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsRunning(st))
      state_ = LockState::kRunningImage;
    return;
  }
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    return;
  }
  Gate(fd_);
  if (Held(fd_, kDeniesDelete))
    state_ = LockState::kOpenWithoutSharing;
  else if (IsRunning(st))
    state_ = LockState::kRunningImage;
}

FileGate::~FileGate() {
  if (fd_ < 0)
    return;
  Ungate(fd_);
  close(fd_);
}

}  // namespace platform::internal
