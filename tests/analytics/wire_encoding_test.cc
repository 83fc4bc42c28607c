// The analytics wire format: gzip, Base64, URL encoding and the request body they make.
#include "analytics/internal/wire_encoding.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "analytics/wire_decoding.h"

namespace event_track::internal {
namespace {

// Inputs of lengths zero to six cover every remainder modulo three, so both one and two fill
// characters appear; bytes FB FF BF split into the six-bit values 62, 63, 62, 63, the last two
// alphabet characters.
TEST(WireEncodingTest, Base64UsesTheStandardAlphabetWithFill) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(Base64Encode(c.in), c.out);
  }
}

// Escapes use upper-case hex, the only form the test decoder's HexValue accepts.
TEST(WireEncodingTest, UrlEncodingKeepsOnlyUnreservedCharacters) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},  {"a+b/c=", "a%2Bb%2Fc%3D"},
      {" &%", "%20%26%25"},          {std::string("\0\xFF\x7F", 3), "%00%FF%7F"},
      {"\xE4\xB8\xAD", "%E4%B8%AD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(UrlEncode(c.in), c.out);
  }
}

TEST(WireEncodingTest, GzipMakesAGzipStreamOfMaximumCompression) {
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"short", "[{\"a\":1}]"},
      // More than one 32,768-byte piece of output: incompressible bytes.
      {"several output pieces",
       [] {
         std::string s;
         // The top byte of each step of a linear congruential generator is kept, and 200000 such
         // bytes also take the test Gunzip through many passes of its 16384-byte buffer.
         uint32_t x = 12345;
         for (int i = 0; i < 200000; ++i) {
           x = x * 1103515245 + 12345;
           s.push_back(static_cast<char>(x >> 24));
         }
         return s;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string compressed;
    ASSERT_TRUE(GzipCompress(c.data, &compressed));
    // 18 bytes is the 10-byte gzip header plus the 8-byte trailer, the smallest stream even for
    // empty input; byte 8 is the header's extra-flags field.
    ASSERT_GE(compressed.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0x8B);
    EXPECT_EQ(compressed[2], 8);  // deflate
    EXPECT_EQ(compressed[8], 2);  // extra flags: maximum compression (level 9)
    std::string restored;
    ASSERT_TRUE(test::Gunzip(compressed, &restored));
    EXPECT_EQ(restored, c.data);
  }
}

TEST(WireEncodingTest, BodyIsTheLiteralFormOfTheEncodedBatch) {
  const std::deque<std::string> records = {R"({"event":"a","x":"+/="})", R"({"event":"b"})"};
  // BuildBatchText wraps the records in brackets and joins them with commas, each record copied as
  // it stands.
  const std::string batch = BuildBatchText(records);
  EXPECT_EQ(batch, R"([{"event":"a","x":"+/="},{"event":"b"}])");
  EXPECT_EQ(BuildBatchText({}), "[]");

  std::string body;
  ASSERT_TRUE(BuildRequestBody(batch, &body));
  const std::string prefix = "data_list=";
  const std::string suffix = "&gzip=1";
  ASSERT_EQ(body.compare(0, prefix.size(), prefix), 0) << body;
  ASSERT_EQ(body.compare(body.size() - suffix.size(), suffix.size(), suffix), 0) << body;
  const std::string encoded = body.substr(prefix.size(), body.size() - prefix.size() - suffix.size());
  // Base64 may yield '+', '/' and '=', which must all have been escaped, so nothing but letters,
  // digits and '%' may remain.
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
            std::string::npos)
      << "only letters, digits and %XX escapes: " << encoded;

  std::string decoded;
  // Decoding with the collector-side helpers closes the round trip back to the exact batch text.
  ASSERT_TRUE(test::DecodeRequestBody(body, &decoded));
  EXPECT_EQ(decoded, batch);
}

}  // namespace
}  // namespace event_track::internal
