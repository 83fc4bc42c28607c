// The file a fetch writes into, named by its Windows path and reached through the machine's drive
// map. Writes are buffered; Close() reports whether everything reached the file.
//
// Thread: the transfer thread that runs the fetch.
#ifndef NET_INTERNAL_TARGET_FILE_H_
#define NET_INTERNAL_TARGET_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace net::internal {

class TargetFile {
 public:
  TargetFile() = default;
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Opens an existing file for writing without truncating it; fails when it does not exist.
  [[nodiscard]] bool OpenExisting(const std::wstring& windows_path);
  // Creates the file anew (an existing one is emptied).
  [[nodiscard]] bool CreateNew(const std::wstring& windows_path);
  // Sets the file's length (extending it with zeros).
  [[nodiscard]] bool Resize(uint64_t length);
  [[nodiscard]] bool Seek(uint64_t offset);
  [[nodiscard]] bool Write(const char* data, size_t length);
  // Flushes and closes; false when buffered bytes could not be written.
  bool Close();

 private:
  bool Open(const std::wstring& windows_path, const char* mode);

  std::FILE* file_ = nullptr;
  std::string host_path_;
};

}  // namespace net::internal

#endif  // NET_INTERNAL_TARGET_FILE_H_
