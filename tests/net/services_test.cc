// corvane-services itself: the switches, the package answers (Range, faults), the information
// answer, the analytics collector's decoding into the record file, and the wire decoding steps.
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/reader.h>

#include "corvane-services/batch_decoder.h"
#include "support/services_process.h"
#include "support/test_files.h"

namespace net_test {

using test_support::MakeTempFolder;
using test_support::RandomBytes;
using test_support::RemoveFolder;
using test_support::ServicesProcess;
using test_support::WriteFile;
namespace {

// 70000 bytes, so the last index is 69999, which the Content-Range rows spell out.
constexpr size_t kPackageSize = 70000;

struct Answer {
  // Stays 0 when curl_easy_perform fails, as with a transfer that was cut.
  long status = 0;
  std::string body;
  std::string headers;
};

// Serves as both the body and the header callback; returning size × count tells libcurl every byte
// was taken.
size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A plain libcurl exchange, so that these tests do not depend on the fetch engine.
Answer Exchange(const std::string& url,
                const std::vector<std::string>& headers,
                const std::string* post = nullptr) {
  // A GET, or a POST when `post` is given; headers go out as written, such as "Range: bytes=10-".
  // The status is read only after a successful perform, while body and headers keep whatever
  // arrived before a failure, which the "drop after 1000" row relies on.
  Answer answer;
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  for (const std::string& h : headers)
    list = curl_slist_append(list, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  if (post) {
    // The size is given explicitly, so a body containing zero bytes is sent whole; libcurl does
    // not copy POSTFIELDS, and `post` outlives perform here.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(post->size()));
  }
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return answer;
}

// Lowercase hex, two characters per digest byte with the high nibble first; a byte 0xa5 becomes
// "a5". This is the form the information answer's md5 field is compared against.
std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  static const char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// The analytics client's wire body: "data_list=" URL(Base64(gzip(batch))) "&gzip=1".
std::string EncodeBatch(const std::string& batch) {
  z_stream stream{};
  // windowBits 31 (15 + 16) makes zlib write a gzip wrapper instead of a zlib one; level 9.
  deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // Sized to deflateBound plus a margin so a single Z_FINISH call completes; then cut to
  // total_out.
  std::string gz(deflateBound(&stream, batch.size()) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(batch.data()));
  stream.avail_in = static_cast<uInt>(batch.size());
  stream.next_out = reinterpret_cast<Bytef*>(gz.data());
  stream.avail_out = static_cast<uInt>(gz.size());
  deflate(&stream, Z_FINISH);
  gz.resize(stream.total_out);
  deflateEnd(&stream);
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  // Three input bytes become one 24-bit value and four characters; a final group of two bytes ends
  // in one '=' and a group of one in "==", so "Ma" gives "TWE=".
  for (size_t i = 0; i < gz.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(gz[i]) << 16;
    if (i + 1 < gz.size())
      n |= static_cast<uint8_t>(gz[i + 1]) << 8;
    if (i + 2 < gz.size())
      n |= static_cast<uint8_t>(gz[i + 2]);
    b64 += kAlphabet[(n >> 18) & 63];
    b64 += kAlphabet[(n >> 12) & 63];
    b64 += i + 1 < gz.size() ? kAlphabet[(n >> 6) & 63] : '=';
    b64 += i + 2 < gz.size() ? kAlphabet[n & 63] : '=';
  }
  std::string url;
  for (char c : b64) {
    // Only unreserved characters pass unchanged; from Base64 output that means '+', '/' and '=' go
    // out as %2B, %2F and %3D.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", static_cast<unsigned char>(c));
      url += hex;
    }
  }
  return "data_list=" + url + "&gzip=1";
}

class ServicesTest : public ::testing::Test {
 protected:
  // Each test gets 70000 bytes from seed 3 as the package in a fresh folder.
  void SetUp() override {
    folder_ = MakeTempFolder();
    package_ = RandomBytes(kPackageSize, 3);
    WriteFile(folder_ + "/corvane.7z", package_);
  }
  void TearDown() override { RemoveFolder(folder_); }
  std::string folder_;
  std::string package_;
};

// Each row runs the program through the shell with output discarded: usage errors (unknown switch,
// missing value, port 70000 above 65535, zero drop interval, a certificate alone) exit 2, an
// unreadable package exits 1 and --help exits 0.
TEST_F(ServicesTest, SwitchesAndShutdown) {
  const std::string program = ServicesProcess::ProgramPath();
  struct Row {
    const char* args;
    int exit_code;
  } rows[] = {
      {"--bogus", 2},        {"--port", 2},       {"--port 70000", 2},
      {"--drop-every 0", 2}, {"--cert a.pem", 2}, {"--package /nonexistent/package.7z", 1},
      {"--help", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    int status = std::system((program + " " + row.args + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), row.exit_code);
  }
  ServicesProcess services;
  ASSERT_TRUE(services.Start({"--package", folder_ + "/corvane.7z"}));
  // Stop returns the child's own exit code, so 0 means it ended by itself on SIGTERM.
  EXPECT_EQ(services.Stop(), 0) << "SIGTERM ends the services cleanly";
}

TEST_F(ServicesTest, PackageAnswers) {
  const std::string size = std::to_string(kPackageSize);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string range;  // Empty: no Range header.
    long status;
    size_t offset;  // Where the body starts in the package.
    size_t length;  // Body length.
    std::string content_range;
  } rows[] = {
      {"plain GET", {}, "", 200, 0, kPackageSize, ""},
      {"open range", {}, "bytes=10-", 206, 10, kPackageSize - 10, "bytes 10-69999/" + size},
      {"closed range", {}, "bytes=10-19", 206, 10, 10, "bytes 10-19/" + size},
      {"range past the end", {}, "bytes=70000-", 416, 0, 0, "bytes */" + size},
      {"ignore Range", {"--ignore-range"}, "bytes=10-", 200, 0, kPackageSize, ""},
      {"wrong length", {"--wrong-length"}, "bytes=10-", 206, 10, kPackageSize - 11, "bytes 10-69999/" + size},
      {"drop after 1000", {"--drop-after", "1000"}, "", 0, 0, 1000, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServicesProcess services;
    std::vector<std::string> args = {"--package", folder_ + "/corvane.7z"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    ASSERT_TRUE(services.Start(args));
    std::vector<std::string> headers;
    if (!row.range.empty())
      headers.push_back("Range: " + row.range);
    Answer answer = Exchange(services.base_url() + "/package/corvane.7z", headers);
    EXPECT_EQ(answer.status, row.status) << "0: the transfer was cut";
    EXPECT_EQ(answer.body.size(), row.length);
    // Compared over the body's actual length, so a short body is still checked for content even
    // when the length check above fails.
    EXPECT_TRUE(answer.body == package_.substr(row.offset, answer.body.size()));
    if (!row.content_range.empty()) {
      EXPECT_NE(answer.headers.find("Content-Range: " + row.content_range + "\r\n"), std::string::npos)
          << answer.headers;
    }
    // Content-Length is checked only on 200 and 206; the 416 and the cut answer are not checked.
    if (row.status == 200 || row.status == 206) {
      EXPECT_NE(answer.headers.find("Content-Length: " + std::to_string(row.length) + "\r\n"),
                std::string::npos);
    }
    std::vector<Json::Value> requests = services.RequestsTo("/package/corvane.7z");
    // One request per row, because each row has its own services process and record file.
    ASSERT_EQ(requests.size(), 1u);
    if (row.range.empty()) {
      // When the client sent no Range header the record has no range field at all.
      EXPECT_TRUE(requests[0]["range"].isNull());
    } else
      EXPECT_EQ(requests[0]["range"].asString(), row.range);
  }
}

// The first query lacks clientVersion and gets 400 but is still recorded, hence two requests
// below. The package url's host follows the Host header the client sent, not the loopback address
// it connected to.
TEST_F(ServicesTest, InformationAnswer) {
  ServicesProcess services;
  ASSERT_TRUE(services.Start({"--package", folder_ + "/corvane.7z", "--package-version", "3.1.4"}));
  const std::string path = "/downloder/2.0/infoV2";
  Answer missing = Exchange(services.base_url() + path + "?channel=en&lan=lan_en", {});
  EXPECT_EQ(missing.status, 400);
  Answer answer = Exchange(services.base_url() + path + "?channel=en&clientVersion=1.0.0.0000&lan=lan_ja",
                           {"Host: download.corvane.test"});
  ASSERT_EQ(answer.status, 200);
  Json::Value json;
  std::string error;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  ASSERT_TRUE(reader->parse(answer.body.data(), answer.body.data() + answer.body.size(), &json, &error));
  EXPECT_EQ(json["code"].asInt(), 0);
  EXPECT_EQ(json["data"]["lan"].asString(), "lan_ja");
  const Json::Value& file = json["data"]["fileInfo"];
  EXPECT_EQ(file["url"].asString(), "http://download.corvane.test/package/corvane.7z");
  EXPECT_EQ(file["size"].asInt(), static_cast<int>(kPackageSize));
  EXPECT_EQ(file["md5"].asString(), Md5Hex(package_));
  EXPECT_EQ(file["version"].asString(), "3.1.4");
  std::vector<Json::Value> requests = services.RequestsTo(path);
  ASSERT_EQ(requests.size(), 2u);
  // The query is recorded as sent, without the leading '?'.
  EXPECT_EQ(requests[1]["query"].asString(), "channel=en&clientVersion=1.0.0.0000&lan=lan_ja");
}

// 30 records × 400 random characters = 12000 characters before compression; the assert confirms
// the encoded body still exceeds 8192 bytes.
TEST_F(ServicesTest, AnalyticsBatchesAreDecodedIntoTheRecord) {
  // Thirty records that do not compress well: the body is far over 8 KiB.
  std::string batch = "[";
  for (int i = 0; i < 30; ++i) {
    std::string text;
    for (unsigned char c : RandomBytes(400, 100 + i))
      text += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[c % 62];
    batch += (i ? "," : "") + std::string("{\"event\":\"Downloader_Exit\",\"n\":") + std::to_string(i) +
             ",\"properties\":{\"text\":\"" + text + "\"}}";
  }
  batch += "]";
  const std::string body = EncodeBatch(batch);
  ASSERT_GT(body.size(), 8192u);
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string body;
    long status;
    size_t records;
  } rows[] = {
      {"accepted", {}, body, 200, 30},
      {"refused by the collector", {"--analytics-status", "500"}, body, 500, 30},
      {"bad URL encoding", {}, "data_list=%ZZ&gzip=1", 400, 0},
      {"not gzip", {}, "data_list=AAAA&gzip=1", 400, 0},
      {"no data_list", {}, "gzip=1", 400, 0},
  };
  // The refused row still decodes all 30 records, each recorded with status 500; a body that fails
  // to decode records exactly one analytics_error line and no records.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServicesProcess services;
    ASSERT_TRUE(services.Start(row.args));
    Answer answer = Exchange(services.base_url() + "/sa?project=default", {}, &row.body);
    EXPECT_EQ(answer.status, row.status);
    size_t records = 0;
    size_t errors = 0;
    for (const Json::Value& line : services.Records()) {
      if (line["kind"].asString() == "analytics") {
        EXPECT_EQ(line["project"].asString(), "default");
        EXPECT_EQ(line["status"].asInt(), row.status);
        // The running counter is also the expected n, so the lines must come in batch order 0..29.
        EXPECT_EQ(line["record"]["n"].asInt(), static_cast<int>(records)) << "batch order kept";
        EXPECT_EQ(line["record"]["event"].asString(), "Downloader_Exit");
        ++records;
      } else if (line["kind"].asString() == "analytics_error") {
        ++errors;
      }
    }
    EXPECT_EQ(records, row.records);
    EXPECT_EQ(errors, row.records ? 0u : 1u);
  }
}

// '+' becomes a space, hex is accepted in either case, a truncated escape or a non-hex digit
// fails, and %00 yields a real zero byte, so the output is compared with its length.
TEST(BatchDecoderTest, UrlDecoding) {
  struct Row {
    const char* in;
    bool ok;
    std::string out;
  } rows[] = {
      {"abc", true, "abc"}, {"a%2Bb%3d", true, "a+b="},
      {"a+b", true, "a b"}, {"%", false, ""},
      {"%4", false, ""},    {"%G0", false, ""},
      {"", true, ""},       {"%00x", true, std::string("\0x", 2)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    std::string out;
    EXPECT_EQ(services::UrlDecode(row.in, &out), row.ok);
    if (row.ok) {
      EXPECT_EQ(out, row.out);
    }
  }
}

// Input length must be a multiple of four ("TQ=" fails), padding may appear only at the end
// ("TQ==TWFu" fails) and at most twice ("T===" fails), any character outside the alphabet, '-' and
// newline included, fails, and empty input decodes to empty.
TEST(BatchDecoderTest, Base64Decoding) {
  struct Row {
    const char* in;
    bool ok;
    std::string out;
  } rows[] = {
      {"", true, ""},          {"TWFu", true, "Man"}, {"TWE=", true, "Ma"},
      {"TQ==", true, "M"},     {"TQ=", false, ""},    {"T===", false, ""},
      {"TQ==TWFu", false, ""}, {"TW-u", false, ""},   {"TW\nu", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    std::string out;
    EXPECT_EQ(services::Base64Decode(row.in, &out), row.ok);
    if (row.ok) {
      EXPECT_EQ(out, row.out);
    }
  }
}

}  // namespace
}  // namespace net_test
