/*
 * Reverses the client's request-body encoding so tests can read a posted batch. DecodeRequestBody
 * checks and strips the fixed prefix and suffix, then runs UrlDecode, Base64Decode and Gunzip in
 * that order, each writing into the string the next one reads. The first step that fails stops the
 * chain, and the whole call returns false.
 */
#include "analytics/wire_decoding.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace event_track::test {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;  // the client writes upper-case escapes only
}

bool UrlDecode(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    // A '%' needs two more characters after it, so a '%' or '%4' at the very end is rejected
    // rather than read past the string.
    if (i + 2 >= in.size())
      return false;
    const int high = HexValue(in[i + 1]);
    const int low = HexValue(in[i + 2]);
    if (high < 0 || low < 0)
      return false;
    out->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

bool Base64Decode(const std::string& in, std::string* out) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (in.size() % 4 != 0)
    return false;
  out->clear();
  uint32_t bits = 0;
  int count = 0;
  size_t fill = 0;
  for (char c : in) {
    // A '=' counts as six zero bits so its group still reaches four characters; any alphabet
    // character after a '=' fails.
    if (c == '=') {
      ++fill;
      bits <<= 6;
      ++count;
    } else {
      if (fill > 0)
        return false;
      const char* at = std::strchr(kAlphabet, c);
      // strchr also matches the alphabet's terminating zero, so without this check a '\0' input
      // byte would map to index 64.
      if (at == nullptr || c == '\0')
        return false;
      bits = (bits << 6) | static_cast<uint32_t>(at - kAlphabet);
      ++count;
    }
    if (count == 4) {
      out->push_back(static_cast<char>(bits >> 16));
      out->push_back(static_cast<char>(bits >> 8));
      out->push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  if (fill > 2)
    return false;
  // Each '=' stands for one byte the group pushed but the input never held: "Zg==" pushes three
  // bytes and keeps one.
  out->resize(out->size() - fill);
  return true;
}

}  // namespace

bool Gunzip(const std::string& compressed, std::string* out) {
  z_stream stream = {};
  // Window bits 31 (15 plus 16) make zlib accept only a gzip-wrapped stream, not raw deflate or a
  // zlib header.
  if (inflateInit2(&stream, 31) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  out->clear();
  char piece[16384];
  int code = Z_OK;
  while (code == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof(piece);
    code = inflate(&stream, Z_NO_FLUSH);
    out->append(piece, sizeof(piece) - stream.avail_out);
  }
  // Input cut short ends the loop with a code other than Z_OK as well; only Z_STREAM_END with no
  // input bytes left over counts as success.
  const bool complete = code == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return complete;
}

bool DecodeRequestBody(const std::string& body, std::string* batch) {
  const std::string prefix = "data_list=";
  const std::string suffix = "&gzip=1";
  // The size check comes first so the substr length below can't underflow on a short body.
  if (body.size() < prefix.size() + suffix.size() || body.compare(0, prefix.size(), prefix) != 0 ||
      body.compare(body.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  std::string base64;
  std::string compressed;
  return UrlDecode(body.substr(prefix.size(), body.size() - prefix.size() - suffix.size()), &base64) &&
         Base64Decode(base64, &compressed) && Gunzip(compressed, batch);
}

}  // namespace event_track::test
