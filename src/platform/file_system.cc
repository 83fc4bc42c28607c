#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/file.h"
#include "platform/internal/errno_mapping.h"
#include "platform/internal/file_lock.h"
#include "platform/internal/state_file.h"
#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

constexpr char kAttributesXattr[] = "user.corvane.attributes";
constexpr char kPendingOperationsFile[] = "pending_file_operations";

bool Translate(std::wstring_view path, std::string* host) {
  const TranslatedPath t = WindowsToHostPath(path);
  if (!t) {
    SetLastError(PathErrorToWin32(t.error));
    return false;
  }
  *host = t.host_path;
  while (host->size() > 1 && host->back() == '/')
    host->pop_back();
  return true;
}

bool Fail(int error_number) {
  SetLastError(internal::Win32ErrorFromErrno(error_number));
  return false;
}

bool Succeed() {
  SetLastError(kErrorSuccess);
  return true;
}

// The Windows errors of a missing path: "file not found" when only the last name is missing.
bool FailMissing(const std::string& host) {
  struct stat st;
  const size_t slash = host.rfind('/');
  const std::string parent = slash == 0 ? "/" : host.substr(0, slash);
  SetLastError(stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrorFileNotFound
                                                                     : kErrorPathNotFound);
  return false;
}

// Translates `path` and reads its status (lstat when `follow_links` is false, so that a link itself is
// what gets removed); a missing path sets the Windows error of FailMissing.
bool TranslateExisting(std::wstring_view path, bool follow_links, std::string* host, struct stat* st) {
  if (!Translate(path, host))
    return false;
  const int result = follow_links ? stat(host->c_str(), st) : lstat(host->c_str(), st);
  if (result != 0)
    return FailMissing(*host);
  return true;
}

}  // namespace

bool CreateDirectory(std::wstring_view path) {
  std::string host;
  if (!Translate(path, &host))
    return false;
  if (mkdir(host.c_str(), 0755) != 0) {
    if (errno == EEXIST) {
      SetLastError(kErrorAlreadyExists);
      return false;
    }
    if (errno == ENOENT) {
      SetLastError(kErrorPathNotFound);
      return false;
    }
    return Fail(errno);
  }
  return Succeed();
}

bool RemoveDirectory(std::wstring_view path) {
  std::string host;
  struct stat st;
  if (!TranslateExisting(path, /*follow_links=*/false, &host, &st))
    return false;
  if (S_ISLNK(st.st_mode)) {
    // A link to a folder goes as a link; the folder it points at is not touched.
    struct stat target;
    if (stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(kErrorDirectory);
      return false;
    }
    if (unlink(host.c_str()) != 0)
      return Fail(errno);
    return Succeed();
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(kErrorDirectory);
    return false;
  }
  if (rmdir(host.c_str()) != 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) {
      SetLastError(kErrorDirNotEmpty);
      return false;
    }
    return Fail(errno);
  }
  return Succeed();
}

bool DeleteFile(std::wstring_view path) {
  std::string host;
  struct stat st;
  if (!TranslateExisting(path, /*follow_links=*/false, &host, &st))
    return false;
  if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  // The check and the unlink happen under the file's gate: no open can claim the file between.
  int result = 0;
  int error = 0;
  const internal::LockState lock = internal::RemoveUnlessLocked(host, [&] {
    result = unlink(host.c_str());
    error = errno;
  });
  switch (lock) {
    case internal::LockState::kFree:
      break;
    case internal::LockState::kOpenWithoutSharing:
      SetLastError(kErrorSharingViolation);
      return false;
    case internal::LockState::kRunningImage:
      SetLastError(kErrorAccessDenied);
      return false;
  }
  if (result != 0)
    return Fail(error);
  return Succeed();
}

bool MoveFileEx(std::wstring_view from, std::wstring_view to, uint32_t flags) {
  if (flags & kMoveFileDelayUntilReboot) {
    const std::wstring full_from = GetFullPathName(from);
    const std::wstring full_to = to.empty() ? std::wstring() : GetFullPathName(to);
    if (full_from.empty() || (!to.empty() && full_to.empty())) {
      SetLastError(kErrorInvalidName);
      return false;
    }
    const std::string line = WideToUtf8(full_from) + '\t' + WideToUtf8(full_to) + '\n';
    if (!internal::UpdateStateFile(kPendingOperationsFile, [&](std::string* text) { text->append(line); }))
      return Fail(errno);
    return Succeed();
  }
  std::string host_from, host_to;
  if (!Translate(from, &host_from) || !Translate(to, &host_to))
    return false;
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0)
    return FailMissing(host_from);
  struct stat target;
  bool replaces = false;
  if (lstat(host_to.c_str(), &target) == 0) {
    const bool same = target.st_dev == st.st_dev && target.st_ino == st.st_ino;
    replaces = !same;
    if (!same) {
      if (!(flags & kMoveFileReplaceExisting) || S_ISDIR(target.st_mode)) {
        SetLastError(S_ISDIR(target.st_mode) ? kErrorAccessDenied : kErrorAlreadyExists);
        return false;
      }
      if (!(target.st_mode & S_IWUSR)) {
        SetLastError(kErrorAccessDenied);
        return false;
      }
    }
  }
  // Replacing deletes the old target, so its sharing counts; the check and the rename happen
  // under the target's gate.
  int renamed = -1;
  int rename_error = 0;
  const auto do_rename = [&] {
    renamed = rename(host_from.c_str(), host_to.c_str());
    rename_error = errno;
  };
  internal::LockState target_lock = internal::LockState::kFree;
  if (replaces)
    target_lock = internal::RemoveUnlessLocked(host_to, do_rename);
  else
    do_rename();
  if (target_lock != internal::LockState::kFree) {
    SetLastError(kErrorAccessDenied);
    return false;
  }
  errno = rename_error;
  if (renamed == 0)
    return Succeed();
  if (errno != EXDEV || !(flags & kMoveFileCopyAllowed) || S_ISDIR(st.st_mode)) {
    if (errno == EXDEV) {
      SetLastError(kErrorNotSupported);
      return false;
    }
    return Fail(errno);
  }
  if (!CopyFile(from, to, false))
    return false;
  return DeleteFile(from);
}

bool CopyFile(std::wstring_view from, std::wstring_view to, bool fail_if_exists) {
  File in;
  if (!in.Open(from, FileAccess::kRead, FileShare::kRead, CreateDisposition::kOpenExisting))
    return false;
  File out;
  if (!out.Open(to, FileAccess::kWrite, FileShare::kNone,
                fail_if_exists ? CreateDisposition::kCreateNew : CreateDisposition::kCreateAlways)) {
    return false;
  }
  char buffer[64 * 1024];
  for (;;) {
    const int64_t n = in.Read(buffer, sizeof(buffer));
    if (n < 0)
      return false;
    if (n == 0)
      break;
    if (!out.Write(buffer, static_cast<size_t>(n)))
      return false;
  }
  if (!out.Close())
    return false;
  return Succeed();
}

uint32_t GetFileAttributes(std::wstring_view path) {
  std::string host;
  struct stat st;
  if (!TranslateExisting(path, /*follow_links=*/false, &host, &st))
    return kInvalidFileAttributes;
  if (S_ISLNK(st.st_mode)) {
    // The link's own attributes, as Windows reports a junction: whoever walks a tree sees that
    // this entry leads elsewhere and must not be descended into.
    struct stat target;
    const bool folder = stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    SetLastError(kErrorSuccess);
    return kFileAttributeReparsePoint | (folder ? kFileAttributeDirectory : 0);
  }
  uint32_t attributes = 0;
  char stored[16] = {};
  const ssize_t n = getxattr(host.c_str(), kAttributesXattr, stored, sizeof(stored) - 1);
  if (n > 0) {
    attributes = static_cast<uint32_t>(std::strtoul(stored, nullptr, 16)) &
                 (kFileAttributeHidden | kFileAttributeSystem | kFileAttributeArchive);
  } else if (!S_ISDIR(st.st_mode)) {
    attributes = kFileAttributeArchive;  // What a freshly written file carries on Windows.
  }
  const size_t slash = host.rfind('/');
  if (slash != std::string::npos && slash + 1 < host.size() && host[slash + 1] == '.') {
    attributes |= kFileAttributeHidden;
  }
  if (S_ISDIR(st.st_mode))
    attributes |= kFileAttributeDirectory;
  if (!(st.st_mode & S_IWUSR))
    attributes |= kFileAttributeReadOnly;
  if (attributes == 0)
    attributes = kFileAttributeNormal;
  SetLastError(kErrorSuccess);
  return attributes;
}

bool SetFileAttributes(std::wstring_view path, uint32_t attributes) {
  std::string host;
  struct stat st;
  if (!TranslateExisting(path, /*follow_links=*/false, &host, &st))
    return false;
  // A link's attributes are its own; changing them must never reach the file it points at (a
  // host link has no permissions of its own to change).
  if (S_ISLNK(st.st_mode))
    return Succeed();
  const mode_t mode = (attributes & kFileAttributeReadOnly) ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                                                            : st.st_mode | S_IWUSR;
  if (chmod(host.c_str(), mode & 07777) != 0)
    return Fail(errno);
  // Hidden, system and archive live in an extended attribute ("0" once cleared, so that a file set
  // to normal reads back as normal). File systems without extended attributes keep read-only only;
  // that is all the installer relies on.
  const uint32_t kept = attributes & (kFileAttributeHidden | kFileAttributeSystem | kFileAttributeArchive);
  char text[16];
  std::snprintf(text, sizeof(text), "%x", kept);
  setxattr(host.c_str(), kAttributesXattr, text, std::strlen(text), 0);
  return Succeed();
}

bool PathExists(std::wstring_view path) {
  return GetFileAttributes(path) != kInvalidFileAttributes;
}

bool IsDirectory(std::wstring_view path) {
  const uint32_t a = GetFileAttributes(path);
  return a != kInvalidFileAttributes && (a & kFileAttributeDirectory);
}

namespace {

std::vector<PendingFileOperation> ParsePendingOperations(const std::string& text) {
  std::vector<PendingFileOperation> operations;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0)
      continue;
    operations.push_back({Utf8ToWide(line.substr(0, tab)), Utf8ToWide(line.substr(tab + 1))});
  }
  return operations;
}

}  // namespace

std::vector<PendingFileOperation> PendingFileOperations() {
  return ParsePendingOperations(internal::ReadStateFile(kPendingOperationsFile));
}

int PerformPendingFileOperations() {
  // Held throughout, so that an operation recorded meanwhile is neither lost nor run twice.
  internal::MachineStateLock hold;
  const std::vector<PendingFileOperation> operations =
      ParsePendingOperations(internal::ReadStateFile(kPendingOperationsFile));
  int done = 0;
  for (const PendingFileOperation& op : operations) {
    bool ok;
    if (op.to.empty()) {
      // At restart nothing runs any more: no process holds the file.
      std::string host;
      ok = Translate(op.from, &host) && unlink(host.c_str()) == 0;
      if (!ok && IsDirectory(op.from))
        ok = RemoveDirectory(op.from);
    } else {
      ok = MoveFileEx(op.from, op.to, kMoveFileReplaceExisting);
    }
    if (ok)
      ++done;
  }
  std::remove(MachineStatePath(kPendingOperationsFile).c_str());
  return done;
}

}  // namespace platform
