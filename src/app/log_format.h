// LogFormat: printf-style formatting of one log message into a bounded buffer.
//
//   simlog::LogAssist::Get().Log(__FILE__, __LINE__, 3, simlog::LogFormat("size:%d", size), true);
//
// Thread: any.
#ifndef APP_LOG_FORMAT_H_
#define APP_LOG_FORMAT_H_

#include <cstddef>
#include <string>

namespace simlog {

// The formatting buffer holds 2047 bytes: at most 2046 characters and the terminator.
inline constexpr size_t kFormatBufferSize = 2047;
inline constexpr size_t kMaxFormattedLength = kFormatBufferSize - 1;

// The formatted text, cut at kMaxFormattedLength characters without notice.
std::string LogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace simlog

#endif  // APP_LOG_FORMAT_H_
