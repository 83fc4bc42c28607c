// How a package of S bytes is split into the four segments of the segmented download, how the
// package size text is read, and the size text the download view shows.
//
//   auto segments = net::SegmentLayout(10);  // [0,2) [2,4) [4,6) [6,10): the last takes the rest
//
// Pure functions; any thread. Sizes and offsets are 64-bit so packages of 2 GiB and more work.
#ifndef NET_DOWNLOAD_SEGMENT_LAYOUT_H_
#define NET_DOWNLOAD_SEGMENT_LAYOUT_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr int kSegmentCount = 4;

struct SegmentRange {
  uint64_t start = 0;
  uint64_t end = 0;  // Exclusive.
  uint64_t progress_base = 0;
};

// With Q = S / 4 rounded down: [0,Q) [Q,2Q) [2Q,3Q) [3Q,S); each progress base is its start.
std::array<SegmentRange, kSegmentCount> SegmentLayout(uint64_t size);

// The package size as `RunSettings` holds it: decimal text. Nothing when it is empty or holds
// anything but digits, or does not fit 64 bits.
std::optional<uint64_t> ParsePackageSize(std::string_view text);

// "%.1fM/%.1fM": the downloaded share of `size` and `size`, in MiB.
std::string FormatSizeText(double share, uint64_t size);

}  // namespace net

#endif  // NET_DOWNLOAD_SEGMENT_LAYOUT_H_
