// The analytics wire format: how a batch of records becomes the body of one form post.
//
//   body = "data_list=" + UrlEncode(Base64Encode(Gzip("[" + records joined by "," + "]")))
//          + "&gzip=1"
#ifndef ANALYTICS_INTERNAL_WIRE_ENCODING_H_
#define ANALYTICS_INTERNAL_WIRE_ENCODING_H_

#include <deque>
#include <string>
#include <string_view>

namespace event_track::internal {

// gzip (zlib deflate: level 9, gzip wrapper, memory level 8, default strategy). False, with a
// diagnostic line, when zlib refuses; `out` is then unspecified.
[[nodiscard]] bool GzipCompress(std::string_view data, std::string* out);

// Standard alphabet, "=" fill at the end.
std::string Base64Encode(std::string_view data);

// Letters, digits and "-", ".", "_", "~" as they are; every other byte as "%XX" (upper case).
std::string UrlEncode(std::string_view data);

// "[" + records separated by "," + "]".
std::string BuildBatchText(const std::deque<std::string>& records);

// The whole request body for `batch_text`; false when compression failed.
[[nodiscard]] bool BuildRequestBody(std::string_view batch_text, std::string* body);

}  // namespace event_track::internal

#endif  // ANALYTICS_INTERNAL_WIRE_ENCODING_H_
