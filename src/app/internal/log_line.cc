/*
 * Builds one log line in a fixed buffer. Each Append copies only what still fits, and EndLine
 * always finds room for the newline by overwriting the final character when the buffer is full.
 */
#include "app/internal/log_line.h"

#include <algorithm>
#include <cstring>

namespace simlog::internal {

void LogLine::Append(const char* text) {
  Append(text ? std::string_view(text) : std::string_view("NULL"));
}

void LogLine::Append(std::string_view text) {
  const size_t count = std::min(text.size(), kCapacity - fill_);
  std::memcpy(buffer_ + fill_, text.data(), count);
  fill_ += count;
}

void LogLine::EndLine() {
  if (fill_ == kCapacity)
    --fill_;
  buffer_[fill_++] = '\n';
}

}  // namespace simlog::internal
