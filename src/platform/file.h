// An open file of the machine, opened the way CreateFileW opens one: a Windows path, an access, a
// share mode and a creation disposition. Failures set the thread's last error (win32_errors.h).
//
// Sharing, as Windows has it, for every process of the machine: an open fails with
// kErrorSharingViolation when another open denies the access it asks for (does not share reading
// or writing), or uses an access it denies. While any open does not share delete, the file cannot
// be deleted (DeleteFile: kErrorSharingViolation). The image of a running process cannot be
// opened for writing either. A rename is allowed and keeps the marks. Names with "*" or "?" are
// refused (kErrorInvalidName).
//
//   platform::File f;
//   if (!f.Open(L"C:\\x\\a.bin", FileAccess::kWrite, FileShare::kNone, CreateDisposition::kCreateAlways))
//     return platform::GetLastError();
//
// Thread: one thread at a time per object.
#ifndef PLATFORM_FILE_H_
#define PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

enum class FileAccess : uint32_t { kRead = 1, kWrite = 2, kReadWrite = 3 };

// FILE_SHARE_READ, FILE_SHARE_WRITE and FILE_SHARE_DELETE, with their numbers.
enum class FileShare : uint32_t {
  kNone = 0,
  kRead = 1,
  kWrite = 2,
  kReadWrite = 3,
  kDelete = 4,
  kAll = 7,
};

// CreateFileW's dispositions, with their numbers.
enum class CreateDisposition : uint32_t {
  kCreateNew = 1,         // Fails with kErrorFileExists when the file exists.
  kCreateAlways = 2,      // Creates or truncates.
  kOpenExisting = 3,      // Fails with kErrorFileNotFound when missing.
  kOpenAlways = 4,        // Opens or creates.
  kTruncateExisting = 5,  // Opens and truncates; fails when missing.
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Folders are not created; a missing folder gives kErrorPathNotFound.
  [[nodiscard]] bool Open(std::wstring_view path,
                          FileAccess access,
                          FileShare share,
                          CreateDisposition disposition);
  bool IsValid() const { return fd_ >= 0; }

  // Bytes read (0 at the end of the file), or -1 on failure.
  int64_t Read(void* buffer, size_t size);
  // Writes everything; false on failure (kErrorDiskFull when the disk is full).
  [[nodiscard]] bool Write(const void* data, size_t size);
  [[nodiscard]] bool Seek(int64_t offset);
  // Extending claims the disk space, as on Windows (kErrorDiskFull when it is not there).
  [[nodiscard]] bool SetLength(int64_t length);
  // Writes the file's data through to the disk (FlushFileBuffers); false on failure.
  [[nodiscard]] bool Flush();
  // File size in bytes, or -1.
  int64_t Size() const;
  // False when the data could not be written out.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace platform

#endif  // PLATFORM_FILE_H_
