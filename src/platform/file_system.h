// File and folder services of the machine, named and behaving like the Windows functions they stand
// for (CreateDirectoryW, DeleteFileW, MoveFileExW, GetFileAttributesW, ...). Paths are Windows paths
// (path_translation.h). Each returns its result and sets the thread's last error (win32_errors.h).
//
// Windows behaviours kept: a read-only file cannot be deleted or written; a file that an open does
// not share for deleting (file.h), or the image of a running process, cannot be deleted or
// replaced, while a rename is allowed and the marks move with the file; names with "*" or "?" are
// refused; a link is removed as a link and reported with kFileAttributeReparsePoint; a delete "at
// the next restart" is recorded in the machine state (PendingFileOperations) and carried out by
// PerformPendingFileOperations, which the machine's restart runs.
//
// Thread: any.
#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// File attributes, with their Windows numbers.
inline constexpr uint32_t kFileAttributeReadOnly = 0x1;
inline constexpr uint32_t kFileAttributeHidden = 0x2;
inline constexpr uint32_t kFileAttributeSystem = 0x4;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;
inline constexpr uint32_t kFileAttributeNormal = 0x80;
// A link (a junction or symbolic link on Windows, a symbolic link on the host). The attributes are
// the link's own, with kFileAttributeDirectory when it points at a folder; a recursive walk must
// remove such an entry as it stands and never descend into it.
inline constexpr uint32_t kFileAttributeReparsePoint = 0x400;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// MoveFileExW flags.
inline constexpr uint32_t kMoveFileReplaceExisting = 0x1;
inline constexpr uint32_t kMoveFileCopyAllowed = 0x2;
inline constexpr uint32_t kMoveFileDelayUntilReboot = 0x4;

// One folder; fails with kErrorAlreadyExists when it exists, kErrorPathNotFound without parent.
bool CreateDirectory(std::wstring_view path);
// An empty folder; kErrorDirNotEmpty otherwise. A link to a folder is removed as a link, whatever
// the folder it points at holds (as RemoveDirectoryW removes a junction).
bool RemoveDirectory(std::wstring_view path);
// A file (not a folder: kErrorAccessDenied). Read-only: kErrorAccessDenied. Open by anyone without
// delete sharing: kErrorSharingViolation. Image of a running process: kErrorAccessDenied.
bool DeleteFile(std::wstring_view path);
// Rename or move. With kMoveFileDelayUntilReboot the operation is only recorded (an empty `to`
// records a delete); it happens at the machine's next restart.
bool MoveFileEx(std::wstring_view from, std::wstring_view to, uint32_t flags);
bool CopyFile(std::wstring_view from, std::wstring_view to, bool fail_if_exists);

// kInvalidFileAttributes when the path does not exist. For a link, the link's own attributes with
// kFileAttributeReparsePoint (and kFileAttributeDirectory when its target is a folder).
uint32_t GetFileAttributes(std::wstring_view path);
// kFileAttributeNormal clears everything; read-only is the file's write permission, hidden and
// system are kept as an extended attribute of the file (ignored where the file system has none).
bool SetFileAttributes(std::wstring_view path, uint32_t attributes);

// True when a file or folder of that name exists (the _waccess existence test).
bool PathExists(std::wstring_view path);
bool IsDirectory(std::wstring_view path);

struct PendingFileOperation {
  std::wstring from;
  std::wstring to;  // Empty: delete `from`.
};

// Operations recorded for the next restart, oldest first.
std::vector<PendingFileOperation> PendingFileOperations();
// Carries the recorded operations out (the machine's restart) and clears the record. Returns the
// number that succeeded.
int PerformPendingFileOperations();

}  // namespace platform

#endif  // PLATFORM_FILE_SYSTEM_H_
