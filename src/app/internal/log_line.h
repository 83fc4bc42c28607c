// LogLine: the buffer in which the log thread composes one line: 2048 bytes of text and a zero byte
// that is never overwritten. Appends past the end are ignored, so a runaway message cannot grow a
// line without bound.
//
// Thread: the log thread (one object per line).
#ifndef APP_INTERNAL_LOG_LINE_H_
#define APP_INTERNAL_LOG_LINE_H_

#include <cstddef>
#include <string_view>

namespace simlog::internal {

class LogLine {
 public:
  static constexpr size_t kCapacity = 2048;

  // Appends as much of `text` as fits; a null pointer appends "NULL".
  void Append(const char* text);
  void Append(std::string_view text);
  // Ends the line with "\n"; when the buffer is already full, the last character gives way to it.
  void EndLine();

  std::string_view text() const { return std::string_view(buffer_, fill_); }

 private:
  char buffer_[kCapacity + 1] = {};
  size_t fill_ = 0;
};

}  // namespace simlog::internal

#endif  // APP_INTERNAL_LOG_LINE_H_
