/*
 * Implements File over a POSIX descriptor and reports failures as Windows-style last errors. Open
 * translates the path and rejects directories and read-only files opened for writing. It then
 * opens with flags chosen from the disposition, claims the sharing mode on the descriptor, and
 * only then truncates. The other methods act on fd_ and report kErrorInvalidHandle when it is -1.
 * Close resets fd_, which also releases the sharing claim.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/internal/errno_mapping.h"
#include "platform/internal/file_lock.h"
#include "platform/path_translation.h"
#include "platform/win32_errors.h"

namespace platform {

File::~File() {
  Close();
}

// The moved-from object gets -1, so only one of the two closes the descriptor.
File::File(File&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::Open(std::wstring_view path, FileAccess access, FileShare share, CreateDisposition disposition) {
  Close();
  const TranslatedPath host = WindowsToHostPath(path);
  if (!host) {
    SetLastError(PathErrorToWin32(host.error));
    return false;
  }
  const std::string& p = host.host_path;
  struct stat st;
  const bool exists = stat(p.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  if (!p.empty() && p.back() == '/') {
    SetLastError(kErrorInvalidName);
    return false;
  }
  const bool writes = access != FileAccess::kRead || disposition == CreateDisposition::kCreateAlways ||
                      disposition == CreateDisposition::kTruncateExisting;
  // A read-only file cannot be opened for writing.
  if (exists && writes && !(st.st_mode & S_IWUSR)) {
    SetLastError(kErrorAccessDenied);
    return false;
  }

  int flags = O_CLOEXEC | (access == FileAccess::kRead ? O_RDONLY : O_RDWR);
  switch (disposition) {
    case CreateDisposition::kCreateNew:
      flags |= O_CREAT | O_EXCL;
      break;
    case CreateDisposition::kCreateAlways:
      flags |= O_CREAT;  // Truncated below, once the sharing is claimed.
      break;
    case CreateDisposition::kOpenExisting:
      break;
    case CreateDisposition::kOpenAlways:
      flags |= O_CREAT;
      break;
    case CreateDisposition::kTruncateExisting:
      break;
  }
  if (access == FileAccess::kRead && (flags & O_CREAT))
    flags = (flags & ~O_RDONLY) | O_RDWR;
  int fd = open(p.c_str(), flags, 0644);
  // When read-write is refused and the caller asked only for write access, it retries write-only,
  // so a file the host user may write but not read still opens.
  if (fd < 0 && errno == EACCES && (flags & O_RDWR) && access == FileAccess::kWrite) {
    fd = open(p.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0644);
  }
  if (fd < 0) {
    // ENOENT while creating means a missing folder on the path, reported as kErrorPathNotFound.
    // For dispositions that need an existing file, the errno mapping decides.
    SetLastError(errno == ENOENT && disposition != CreateDisposition::kOpenExisting &&
                         disposition != CreateDisposition::kTruncateExisting
                     ? kErrorPathNotFound
                     : internal::Win32ErrorFromErrno(errno));
    return false;
  }

  // The sharing check and the claim are one step on the open file: no other open can slip in
  // between. Nothing has been changed yet when it fails (truncation comes after).
  internal::SharingRequest request;
  request.reads = access != FileAccess::kWrite;
  request.writes = writes;
  request.share = static_cast<uint32_t>(share);
  // Any state other than kFree fails the open with a sharing violation, and the new descriptor is
  // closed.
  if (internal::ClaimSharing(fd, request) != internal::LockState::kFree) {
    close(fd);
    SetLastError(kErrorSharingViolation);
    return false;
  }
  if (disposition == CreateDisposition::kCreateAlways ||
      disposition == CreateDisposition::kTruncateExisting) {
    // A failed truncation closes the descriptor, which also drops the sharing claim just taken.
    if (ftruncate(fd, 0) != 0) {
      const int e = errno;
      close(fd);
      SetLastError(internal::Win32ErrorFromErrno(e));
      return false;
    }
  }
  fd_ = fd;
  // As on Windows, opening an existing file with kCreateAlways or kOpenAlways reports
  // kErrorAlreadyExists while succeeding.
  SetLastError(exists && (disposition == CreateDisposition::kCreateAlways ||
                          disposition == CreateDisposition::kOpenAlways)
                   ? kErrorAlreadyExists
                   : kErrorSuccess);
  return true;
}

int64_t File::Read(void* buffer, size_t size) {
  if (fd_ < 0) {
    SetLastError(kErrorInvalidHandle);
    return -1;
  }
  // Retries reads interrupted by a signal. It returns 0 at end of file and passes a short count on
  // as it is.
  for (;;) {
    const ssize_t n = read(fd_, buffer, size);
    if (n >= 0)
      return n;
    if (errno == EINTR)
      continue;
    SetLastError(internal::Win32ErrorFromErrno(errno));
    return -1;
  }
}

bool File::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  const char* p = static_cast<const char*>(data);
  // Loops until every byte is written, continuing after partial writes and EINTR. On an error, the
  // bytes already written stay in the file.
  while (size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      SetLastError(internal::Win32ErrorFromErrno(errno));
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool File::Seek(int64_t offset) {
  if (fd_ < 0 || lseek(fd_, offset, SEEK_SET) < 0) {
    // Every lseek failure, such as a negative offset, is reported as kErrorInvalidParameter.
    SetLastError(fd_ < 0 ? kErrorInvalidHandle : kErrorInvalidParameter);
    return false;
  }
  return true;
}

bool File::SetLength(int64_t length) {
  if (fd_ < 0) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  // SetEndOfFile claims the clusters of the new length at once, so a full disk fails here and not
  // at some later write; a sparse extension would defer the failure.
  const int64_t size = Size();
  // When Size fails (-1), the preallocation is skipped and only ftruncate runs; shrinking also
  // goes straight to ftruncate. posix_fallocate returns its error rather than setting errno, hence
  // `error` is mapped.
  if (size >= 0 && length > size) {
    const int error = posix_fallocate(fd_, size, length - size);
    if (error != 0) {
      SetLastError(internal::Win32ErrorFromErrno(error));
      return false;
    }
  }
  if (ftruncate(fd_, length) != 0) {
    SetLastError(internal::Win32ErrorFromErrno(errno));
    return false;
  }
  return true;
}

bool File::Flush() {
  if (fd_ < 0 || fsync(fd_) != 0) {
    SetLastError(fd_ < 0 ? kErrorInvalidHandle : internal::Win32ErrorFromErrno(errno));
    return false;
  }
  return true;
}

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0)
    return -1;
  return st.st_size;
}

bool File::Close() {
  if (fd_ < 0)
    return true;
  const int r = close(fd_);  // Releases the lock with the open file description.
  // fd_ is cleared before the result is checked, so a failed close is not tried again and the
  // descriptor is never closed twice. The destructor ignores the result.
  fd_ = -1;
  if (r != 0) {
    SetLastError(internal::Win32ErrorFromErrno(errno));
    return false;
  }
  return true;
}

}  // namespace platform
