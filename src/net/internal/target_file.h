// The file a fetch writes into, named by its Windows path and opened through the machine's file
// service, so its sharing rules hold: a segment opens the package sharing writes (the other
// segments write the same file), a whole-file fetch creates its file without sharing. Writes are
// gathered into a buffer; Close() reports whether everything reached the file, and
// written_end() tells how far the file really holds what was written: a segment resumes there,
// never after bytes that were lost with a failed write.
//
// Thread: the transfer thread that runs the fetch.
#ifndef NET_INTERNAL_TARGET_FILE_H_
#define NET_INTERNAL_TARGET_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

namespace net::internal {

class TargetFile {
 public:
  // Small pieces (what a slow connection delivers) are gathered to this size so that each costs no
  // system call of its own; a piece this large or larger goes straight to the file.
  static constexpr size_t kWriteBufferSize = 128 * 1024;

  TargetFile() = default;
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Opens an existing file for writing, sharing writes; fails when it does not exist or is locked.
  [[nodiscard]] bool OpenExisting(const std::wstring& windows_path);
  // Creates the file anew (an existing one is emptied), without sharing.
  [[nodiscard]] bool CreateNew(const std::wstring& windows_path);
  // Sets the file's length (extending it with zeros).
  [[nodiscard]] bool Resize(uint64_t length);
  [[nodiscard]] bool Seek(uint64_t offset);
  [[nodiscard]] bool Write(const char* data, size_t length);
  // Writes out the buffer and closes; false when some bytes could not be written.
  bool Close();
  // The offset up to which every byte written since the last Seek has reached the file. After a
  // failed write it stays at the end of the last complete write.
  uint64_t written_end() const { return written_end_; }

 private:
  bool Flush();
  bool WriteThrough(const char* data, size_t length);

  platform::File file_;
  uint64_t written_end_ = 0;
  std::vector<char> buffer_;
  bool failed_ = false;
};

}  // namespace net::internal

#endif  // NET_INTERNAL_TARGET_FILE_H_
