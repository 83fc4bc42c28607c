#include "net/internal/target_file.h"

#include <filesystem>
#include <system_error>

#include "platform/path_translation.h"

namespace net::internal {

namespace {
// Large enough that a 16 KiB piece of a segment costs no system call of its own.
constexpr size_t kWriteBufferSize = 256 * 1024;
}  // namespace

TargetFile::~TargetFile() {
  Close();
}

bool TargetFile::Open(const std::wstring& windows_path, const char* mode) {
  Close();
  platform::TranslatedPath translated = platform::WindowsToHostPath(windows_path);
  if (!translated)
    return false;
  host_path_ = translated.host_path;
  file_ = std::fopen(host_path_.c_str(), mode);
  if (!file_)
    return false;
  std::setvbuf(file_, nullptr, _IOFBF, kWriteBufferSize);
  return true;
}

bool TargetFile::OpenExisting(const std::wstring& windows_path) {
  // "r+b" writes without truncating and fails when the file is missing.
  return Open(windows_path, "r+b");
}

bool TargetFile::CreateNew(const std::wstring& windows_path) {
  return Open(windows_path, "w+b");
}

bool TargetFile::Resize(uint64_t length) {
  if (!file_ || std::fflush(file_) != 0)
    return false;
  std::error_code error;
  std::filesystem::resize_file(host_path_, length, error);
  return !error;
}

bool TargetFile::Seek(uint64_t offset) {
  return file_ && std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
}

bool TargetFile::Write(const char* data, size_t length) {
  return file_ && std::fwrite(data, 1, length, file_) == length;
}

bool TargetFile::Close() {
  if (!file_)
    return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

}  // namespace net::internal
