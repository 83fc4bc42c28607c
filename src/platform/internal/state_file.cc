/*
 * Implements the machine-wide state lock and whole-file state updates. UpdateStateFile holds
 * MachineStateLock from the read until the new file is in place, so concurrent edits apply one
 * after another rather than overwrite each other. The new text goes through ReplaceHostFile: a
 * unique temporary file is written, synced and renamed over the target, and then the folder is
 * synced.
 */
#include "platform/internal/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/machine.h"

namespace platform::internal {
namespace {

// Distinguishes the temporary files of concurrent writers in one process.
std::atomic<unsigned> g_temp_counter{0};

// A write may take fewer bytes than asked for or be cut short by a signal. The loop resumes after
// the bytes already written and fails only on a real error.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The rename is durable only once the folder's entry is on disk as well.
void SyncFolderOf(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  // Examples: "f.txt" gives ".", "/f.txt" gives "/", and "/m/state/f.txt" gives "/m/state".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host_path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

MachineStateLock::MachineStateLock() {
  fd_ = open(MachineStatePath(kStateLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0)
    return;
  // flock blocks until the lock is free; a signal ends the wait with EINTR, so it is retried.
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

MachineStateLock::~MachineStateLock() {
  if (fd_ >= 0)
    close(fd_);  // Releases the lock.
}

bool ReplaceHostFile(const std::string& host_path, std::string_view bytes) {
  // The pid separates processes and the counter separates threads of one process, so O_EXCL never
  // meets another writer's file.
  const std::string temp = host_path + ".~" + std::to_string(getpid()) + "-" +
                           std::to_string(g_temp_counter.fetch_add(1)) + ".tmp";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int saved = errno;
  // A close error counts only when nothing failed before it, so errno keeps the first cause.
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(temp.c_str(), host_path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    // unlink may overwrite errno, so the saved cause is put back for the caller.
    errno = saved;
    return false;
  }
  SyncFolderOf(host_path);
  return true;
}

std::string ReadStateFile(std::string_view name) {
  std::string text;
  FILE* in = std::fopen(MachineStatePath(name).c_str(), "rb");
  if (!in)
    return text;
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
    text.append(buffer, n);
  std::fclose(in);
  return text;
}

bool UpdateStateFile(std::string_view name, const std::function<void(std::string*)>& change) {
  MachineStateLock hold;
  std::string text = ReadStateFile(name);
  change(&text);
  const std::string path = MachineStatePath(name);
  // ENOENT counts as success because the file is already gone.
  if (text.empty())
    return unlink(path.c_str()) == 0 || errno == ENOENT;
  return ReplaceHostFile(path, text);
}

}  // namespace platform::internal
