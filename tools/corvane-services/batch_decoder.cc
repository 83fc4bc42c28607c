/*
 * Turns an analytics form body into a JSON array. DecodeBatch splits the body at '&', URL-decodes
 * the data_list field, Base64-decodes it, gunzips it when gzip=1, and parses the result as JSON.
 * Each helper clears its output first and returns false at the first bad character or stream
 * error, and DecodeBatch stops at the first failing step with a one-line reason.
 */
#include "batch_decoder.h"

#include <zlib.h>

#include <json/reader.h>
#include <cstring>
#include <memory>

namespace services {

namespace {

// Returns -1 for any character that is not a hex digit; a-f is accepted in both cases.
int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The standard alphabet with '+' and '/'; the URL-safe '-' and '_' give -1 and fail the decode.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

}  // namespace

bool UrlDecode(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out->push_back(' ');
    } else if (c == '%') {
      // A '%' needs two more characters: for "%4" at the end, i + 2 equals the size and decoding
      // fails. "%41" gives 4 * 16 + 1 = 65.
      if (i + 2 >= text.size())
        return false;
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0)
        return false;
      out->push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out->push_back(c);
    }
  }
  return true;
}

bool Base64Decode(const std::string& text, std::string* out) {
  out->clear();
  // Only padded Base64 is accepted, so the length must be a multiple of four; "QQ" without "=="
  // fails.
  if (text.size() % 4 != 0)
    return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int fill = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // "=" may only end the text: in the last quartet, in its last one or two places.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++fill;
        continue;
      }
      // Any ordinary character after a '=' in the same quartet, as in "ab=c", is refused.
      if (fill > 0)
        return false;
      v[k] = Base64Value(c);
      if (v[k] < 0)
        return false;
    }
    // Four 6-bit values form 24 bits; one '=' drops the last byte and two drop the last two, so
    // "TQ==" yields only the byte in bits 23..16.
    uint32_t bits = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out->push_back(static_cast<char>(bits >> 16));
    if (fill < 2)
      out->push_back(static_cast<char>((bits >> 8) & 0xff));
    if (fill < 1)
      out->push_back(static_cast<char>(bits & 0xff));
  }
  return true;
}

bool Gunzip(const std::string& data, std::string* out, std::string* error) {
  out->clear();
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  // 15 window bits + 16: a gzip wrapper is required, a raw or zlib stream is refused.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) {
    *error = "inflateInit2 failed";
    return false;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  char piece[32768];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof(piece);
    result = inflate(&stream, Z_NO_FLUSH);
    out->append(piece, sizeof(piece) - stream.avail_out);
    // Z_BUF_ERROR with all input consumed means the data was cut short, and breaking avoids
    // looping with no progress; any other result also ends the loop, and only Z_STREAM_END counts
    // as success.
    if (result == Z_BUF_ERROR && stream.avail_in == 0)
      break;  // The input ended before the stream did.
  }
  inflateEnd(&stream);
  if (result != Z_STREAM_END) {
    *error =
        std::string("gzip stream incomplete or corrupt") + (stream.msg ? std::string(": ") + stream.msg : "");
    return false;
  }
  return true;
}

bool DecodeBatch(const std::string& body, Json::Value* records, std::string* error) {
  std::string data_list;
  bool have_data = false;
  bool gzip = false;
  size_t start = 0;
  // <= lets the pair after the last '&' be read, and an empty body is read once as an empty pair;
  // start = end + 1 then passes the size and ends the loop.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos)
      end = body.size();
    std::string pair = body.substr(start, end - start);
    size_t eq = pair.find('=');
    std::string key = pair.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    // A later data_list replaces an earlier one, and gzip is on only when its value is exactly
    // "1".
    if (key == "data_list") {
      if (!UrlDecode(value, &data_list)) {
        *error = "data_list is not URL-encoded";
        return false;
      }
      have_data = true;
    } else if (key == "gzip") {
      gzip = value == "1";
    }
    start = end + 1;
  }
  if (!have_data) {
    *error = "no data_list in the body";
    return false;
  }
  std::string decoded;
  if (!Base64Decode(data_list, &decoded)) {
    *error = "data_list is not Base64";
    return false;
  }
  std::string batch;
  if (gzip) {
    std::string gzip_error;
    if (!Gunzip(decoded, &batch, &gzip_error)) {
      *error = gzip_error;
      return false;
    }
  } else {
    batch = decoded;
  }
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string parse_error;
  if (!reader->parse(batch.data(), batch.data() + batch.size(), records, &parse_error)) {
    *error = "batch is not JSON: " + parse_error;
    return false;
  }
  // Valid JSON that is not an array, such as a single object, is refused.
  if (!records->isArray()) {
    *error = "batch is not a JSON array";
    return false;
  }
  return true;
}

}  // namespace services
