#include "analytics/internal/wire_encoding.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <curl/curl.h>

#include "analytics/diagnostics.h"

namespace event_track::internal {

namespace {

constexpr int kGzipLevel = 9;
constexpr int kGzipWindowBits = 31;  // 15 bits of window + 16: the gzip wrapper
constexpr int kGzipMemoryLevel = 8;
// Output is collected piece by piece; input is handed to zlib in slices its 32-bit counters hold.
constexpr size_t kGzipOutputPiece = 32768;
constexpr size_t kGzipInputSlice = size_t{1} << 30;

constexpr size_t kBase64InputSlice = size_t{3} << 28;
constexpr size_t kUrlInputSlice = size_t{1} << 30;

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
  // OpenSSL's block encoder writes the standard alphabet with "=" fill and no line breaks; its
  // length is an int, so a large input goes in slices of whole 3-byte groups.
  for (size_t done = 0; done < data.size();) {
    const size_t slice = std::min(data.size() - done, kBase64InputSlice);
    const size_t at = out.size();
    out.resize(at + (slice + 2) / 3 * 4 + 1);
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at),
                        reinterpret_cast<const unsigned char*>(data.data() + done), static_cast<int>(slice));
    out.resize(at + static_cast<size_t>(written));
    done += slice;
  }
  return out;
}

std::string UrlEncode(std::string_view data) {
  // libcurl keeps exactly the unreserved letters, digits and "-", ".", "_", "~" and writes every
  // other byte as "%XX" in upper case. Its length is an int too; a length of 0 would mean "up to
  // the first zero byte", so an empty input never reaches it.
  std::string out;
  for (size_t done = 0; done < data.size();) {
    const size_t slice = std::min(data.size() - done, kUrlInputSlice);
    char* escaped = curl_easy_escape(nullptr, data.data() + done, static_cast<int>(slice));
    if (!escaped) {
      WriteDiagnostic("EventTrack SDK could not URL-encode a batch.");
      return std::string();
    }
    out.append(escaped);
    curl_free(escaped);
    done += slice;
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
