/*
 * Buffers writes to a platform file and tracks how far the bytes really reached it. Write gathers
 * small pieces, and Flush and WriteThrough push them out. A failed write sets a lasting flag,
 * after which Write, Flush and Close all report false. Seek and Resize flush first, so buffered
 * bytes land at the offset they were meant for.
 */
#include "net/internal/target_file.h"

#include <cstring>

namespace net::internal {

TargetFile::~TargetFile() {
  Close();
}

bool TargetFile::OpenExisting(const std::wstring& windows_path) {
  return file_.Open(windows_path, platform::FileAccess::kWrite, platform::FileShare::kReadWrite,
                    platform::CreateDisposition::kOpenExisting);
}

bool TargetFile::CreateNew(const std::wstring& windows_path) {
  return file_.Open(windows_path, platform::FileAccess::kReadWrite, platform::FileShare::kNone,
                    platform::CreateDisposition::kCreateAlways);
}

bool TargetFile::Resize(uint64_t length) {
  return Flush() && file_.SetLength(static_cast<int64_t>(length));
}

bool TargetFile::Seek(uint64_t offset) {
  if (!Flush() || !file_.Seek(static_cast<int64_t>(offset)))
    return false;
  written_end_ = offset;
  return true;
}

bool TargetFile::Write(const char* data, size_t length) {
  if (!file_.IsValid() || failed_)
    return false;
  if (buffer_.capacity() == 0)
    buffer_.reserve(kWriteBufferSize);
  // Example: with 100 KB buffered, a 40 KB piece makes 140 KB, more than 128 KB, so the 100 KB is
  // flushed before the piece is buffered.
  if (buffer_.size() + length > kWriteBufferSize && !Flush())
    return false;
  if (length >= kWriteBufferSize)
    return WriteThrough(data, length);
  buffer_.insert(buffer_.end(), data, data + length);
  return true;
}

bool TargetFile::Flush() {
  if (buffer_.empty())
    return !failed_;
  // The buffer is dropped either way: after a failure nothing more is written through this file.
  WriteThrough(buffer_.data(), buffer_.size());
  buffer_.clear();
  return !failed_;
}

bool TargetFile::WriteThrough(const char* data, size_t length) {
  if (!file_.Write(data, length)) {
    failed_ = true;
    return false;
  }
  written_end_ += length;
  return true;
}

bool TargetFile::Close() {
  // With an invalid file handle there is nothing to flush, so only the failure flag is reported.
  if (!file_.IsValid())
    return !failed_;
  const bool flushed = Flush();
  const bool closed = file_.Close();
  return flushed && closed;
}

}  // namespace net::internal
