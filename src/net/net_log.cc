/*
 * Formats log lines with printf rules and hands them to a single sink kept in an atomic pointer,
 * so a sink set at start-up is seen by every thread that logs.
 */
#include "net/net_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/text_encoding.h"

namespace net {

namespace {
std::atomic<NetLogSink> g_sink{nullptr};
}  // namespace

void SetNetLogSink(NetLogSink sink) {
  g_sink.store(sink, std::memory_order_release);
}

void NetLog(const char* file, int line, bool debug_only, const char* format, ...) {
  NetLogSink sink = g_sink.load(std::memory_order_acquire);
  if (!sink)
    return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses its own copy of the arguments because a vsnprintf pass consumes them. A zero or
  // negative length leaves the text empty.
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(args);
  sink(file, line, debug_only, text);
}

std::string ChineseLogText(const wchar_t* text) {
  return platform::WideToCodePage(text, platform::kCodePageSimplifiedChinese);
}

}  // namespace net
