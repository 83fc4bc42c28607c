#include "analytics/internal/wire_encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "analytics/diagnostics.h"

namespace event_track::internal {

namespace {

constexpr int kGzipLevel = 9;
constexpr int kGzipWindowBits = 31;  // 15 bits of window + 16: the gzip wrapper
constexpr int kGzipMemoryLevel = 8;
// Output is collected piece by piece; input is handed to zlib in slices its 32-bit counters hold.
constexpr size_t kGzipOutputPiece = 32768;
constexpr size_t kGzipInputSlice = size_t{1} << 30;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void ReportZlibFailure(int code, const z_stream& stream) {
  WriteDiagnostic("Exception during zlib compression: (" + std::to_string(code) + ") " +
                  (stream.msg ? stream.msg : ""));
}

}  // namespace

bool GzipCompress(std::string_view data, std::string* out) {
  z_stream stream = {};
  if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, kGzipWindowBits, kGzipMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    WriteDiagnostic("deflateInit2 failed while compressing.");
    return false;
  }
  out->clear();
  const char* next = data.data();
  size_t left = data.size();
  char piece[kGzipOutputPiece];
  int code = Z_OK;
  do {
    if (stream.avail_in == 0 && left > 0) {
      const size_t slice = std::min(left, kGzipInputSlice);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
      stream.avail_in = static_cast<uInt>(slice);
      next += slice;
      left -= slice;
    }
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof(piece);
    code = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      ReportZlibFailure(code, stream);
      deflateEnd(&stream);
      return false;
    }
    out->append(piece, sizeof(piece) - stream.avail_out);
  } while (code != Z_STREAM_END);
  deflateEnd(&stream);
  return true;
}

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t n = (uint32_t{static_cast<unsigned char>(data[i])} << 16) |
                       (uint32_t{static_cast<unsigned char>(data[i + 1])} << 8) |
                       uint32_t{static_cast<unsigned char>(data[i + 2])};
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(kBase64Alphabet[(n >> 6) & 63]);
    out.push_back(kBase64Alphabet[n & 63]);
  }
  const size_t rest = data.size() - i;
  if (rest > 0) {
    uint32_t n = uint32_t{static_cast<unsigned char>(data[i])} << 16;
    if (rest == 2)
      n |= uint32_t{static_cast<unsigned char>(data[i + 1])} << 8;
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string UrlEncode(std::string_view data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 3);
  for (char c : data) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

std::string BuildBatchText(const std::deque<std::string>& records) {
  std::string text = "[";
  bool first = true;
  for (const std::string& record : records) {
    if (!first)
      text.push_back(',');
    first = false;
    text.append(record);
  }
  text.push_back(']');
  return text;
}

bool BuildRequestBody(std::string_view batch_text, std::string* body) {
  std::string compressed;
  if (!GzipCompress(batch_text, &compressed))
    return false;
  *body = "data_list=" + UrlEncode(Base64Encode(compressed)) + "&gzip=1";
  return true;
}

}  // namespace event_track::internal
