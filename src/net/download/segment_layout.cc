/*
 * Splits a size into four contiguous ranges, parses decimal size text, and formats the
 * downloaded/total text in MiB.
 */
#include "net/download/segment_layout.h"

#include <charconv>
#include <cstdio>

namespace net {

std::array<SegmentRange, kSegmentCount> SegmentLayout(uint64_t size) {
  const uint64_t quarter = size / kSegmentCount;
  std::array<SegmentRange, kSegmentCount> segments;
  for (int i = 0; i < kSegmentCount; ++i) {
    segments[i].start = quarter * static_cast<uint64_t>(i);
    // The last segment takes the remainder. Size 3 gives a quarter of 0, so the first three ranges
    // are empty and the last is [0,3).
    segments[i].end = i == kSegmentCount - 1 ? size : quarter * static_cast<uint64_t>(i + 1);
    segments[i].progress_base = segments[i].start;
  }
  return segments;
}

std::optional<uint64_t> ParsePackageSize(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string FormatSizeText(double share, uint64_t size) {
  constexpr double kMiB = 1048576.0;
  char text[64];
  // A share of 0.5 of 2097152 bytes prints "1.0M/2.0M".
  std::snprintf(text, sizeof(text), "%.1fM/%.1fM", share * static_cast<double>(size) / kMiB,
                static_cast<double>(size) / kMiB);
  return text;
}

}  // namespace net
