// The pure pieces of the download: the information address and answer, the segment layout, the
// package size text, the size text, and the package file with its digests.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "net/download/download_info_answer.h"
#include "net/download/package_files.h"
#include "net/download/segment_layout.h"
#include "platform/path_translation.h"
#include "support/services_process.h"
#include "support/test_files.h"

namespace download_test {
namespace {

using net::InfoOutcome;

// The prefix already ends with '?', so channel, clientVersion and lan follow directly, joined by
// '&', and the dotted version and underscore pass through unescaped.
TEST(DownloadInfoAnswerTest, AddressCarriesTheThreeParametersInOrderUnencoded) {
  EXPECT_EQ(net::BuildInfoAddress("https://h/downloder/2.0/infoV2?", "en", "1.0.0.0000", "lan_en"),
            "https://h/downloder/2.0/infoV2?channel=en&clientVersion=1.0.0.0000&lan=lan_en");
}

TEST(DownloadInfoAnswerTest, EveryAnswerShapeHasItsOutcome) {
  struct Row {
    const char* body;
    InfoOutcome outcome;
    bool has_file_info;
    int64_t size;
    const char* url;
  };
  // On any outcome but kOk, and on kOk without fileInfo, size stays 0 and url empty; a bad size
  // makes the whole answer kMalformed rather than dropping only that field.
  const Row rows[] = {
      {"not json", InfoOutcome::kMalformed, false, 0, ""},
      {"[1,2]", InfoOutcome::kMalformed, false, 0, ""},
      {"{\"code\":\"x\"}", InfoOutcome::kMalformed, false, 0, ""},
      {"{\"code\":{}}", InfoOutcome::kMalformed, false, 0, ""},
      {"{\"code\":7,\"data\":{}}", InfoOutcome::kCodeNotZero, false, 0, ""},
      {"{\"code\":-1}", InfoOutcome::kCodeNotZero, false, 0, ""},
      {"{\"code\":0,\"data\":null}", InfoOutcome::kNoData, false, 0, ""},
      {"{\"code\":0,\"data\":\"text\"}", InfoOutcome::kNoData, false, 0, ""},
      {"{\"code\":0}", InfoOutcome::kNoData, false, 0, ""},
      // A missing "code" reads as 0, as an on-demand conversion would.
      {"{\"data\":{\"fileInfo\":null}}", InfoOutcome::kOk, false, 0, ""},
      {"{\"code\":0,\"data\":{}}", InfoOutcome::kOk, false, 0, ""},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":0,\"url\":\"u\"}}}", InfoOutcome::kOk, true, 0, "u"},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":\"12\",\"url\":\"u\"}}}", InfoOutcome::kOk, true, 12,
       "u"},
      // Packages of 2 GiB and more keep their size.
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":4294967300,\"url\":\"u\"}}}", InfoOutcome::kOk, true,
       4294967300, "u"},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":-5,\"url\":\"u\"}}}", InfoOutcome::kMalformed, false, 0,
       ""},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":\"big\",\"url\":\"u\"}}}", InfoOutcome::kMalformed,
       false, 0, ""},
      // 2^63 (as an integer or a real) is one past the largest length.
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":9223372036854775808,\"url\":\"u\"}}}",
       InfoOutcome::kMalformed, false, 0, ""},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":9.223372036854775807e18,\"url\":\"u\"}}}",
       InfoOutcome::kMalformed, false, 0, ""},
      {"{\"code\":2147483647.5}", InfoOutcome::kCodeNotZero, false, 0, ""},
      {"{\"code\":0,\"data\":{\"fileInfo\":{\"size\":5}}}", InfoOutcome::kOk, true, 5, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    const net::DownloadInfoAnswer answer = net::ParseDownloadInfoAnswer(row.body);
    EXPECT_EQ(answer.outcome, row.outcome);
    EXPECT_EQ(answer.has_file_info, row.has_file_info);
    EXPECT_EQ(answer.size, row.size);
    EXPECT_EQ(answer.url, row.url);
  }
}

// The language is read from data.lan, beside fileInfo, while md5 and version come from inside
// fileInfo.
TEST(DownloadInfoAnswerTest, ReadsDigestVersionAndLanguage) {
  const net::DownloadInfoAnswer answer = net::ParseDownloadInfoAnswer(
      R"({"code":0,"data":{"fileInfo":{"size":10,"url":"http://p/x","md5":"ABC","version":"1.2"},"lan":"lan_ja"}})");
  EXPECT_EQ(answer.outcome, InfoOutcome::kOk);
  EXPECT_EQ(answer.md5, "ABC");
  EXPECT_EQ(answer.version, "1.2");
  EXPECT_EQ(answer.language, "lan_ja");
}

TEST(DownloadInfoAnswerTest, DeepNestingIsMalformedNotACrash) {
  // A hundred thousand nested arrays: whatever depth limit the parser keeps, it has to end with
  // kMalformed instead of crashing.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(net::ParseDownloadInfoAnswer(deep).outcome, InfoOutcome::kMalformed);
}

TEST(SegmentLayoutTest, QuartersWithTheRemainderInTheLastSegment) {
  struct Row {
    uint64_t size;
    uint64_t bounds[5];
  };
  // Each segment is size/4 long and the last one also takes size%4. For 10 that gives 10/4 = 2, so
  // the bounds are 0, 2, 4, 6, and the last segment runs from 6 to 10. For 3 the first three
  // segments are empty. For 2^32+7 the quarter is 1073741825, computed without 32-bit truncation.
  const Row rows[] = {
      {0, {0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 0, 3}},
      {10, {0, 2, 4, 6, 10}},
      {1048576, {0, 262144, 524288, 786432, 1048576}},
      {(uint64_t{1} << 32) + 7, {0, 1073741825, 2147483650, 3221225475, (uint64_t{1} << 32) + 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    const auto segments = net::SegmentLayout(row.size);
    // Each row has five bounds, so this table assumes kSegmentCount is 4; segment i spans
    // bounds[i] to bounds[i+1], and its progress_base equals its start.
    for (int i = 0; i < net::kSegmentCount; ++i) {
      EXPECT_EQ(segments[i].start, row.bounds[i]);
      EXPECT_EQ(segments[i].end, row.bounds[i + 1]);
      EXPECT_EQ(segments[i].progress_base, row.bounds[i]);
    }
  }
}

TEST(SegmentLayoutTest, PackageSizeTextIsDecimalOnly) {
  EXPECT_EQ(net::ParsePackageSize("0"), 0u);
  EXPECT_EQ(net::ParsePackageSize("4294967296"), 4294967296u);
  // Only plain decimal digits are accepted. An empty string, a sign, a leading space, a trailing
  // letter or a value past the 64-bit range all give an empty optional.
  for (const char* bad : {"", "-1", "12a", " 12", "+3", "99999999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(net::ParsePackageSize(bad).has_value());
  }
}

TEST(SegmentLayoutTest, SizeTextInMiB) {
  // The arguments are the done fraction and the total in bytes, both shown in MiB with one
  // decimal: half of 100 MiB reads 50.0M/100.0M, and 10 bytes show as 0.0M.
  EXPECT_EQ(net::FormatSizeText(0.5, 100 * 1048576ull), "50.0M/100.0M");
  EXPECT_EQ(net::FormatSizeText(0.0, 10), "0.0M/0.0M");
  EXPECT_EQ(net::FormatSizeText(1.0, 3ull * 1024 * 1048576), "3072.0M/3072.0M");
}

}  // namespace
}  // namespace download_test

namespace download_test {
namespace {

// The package file on the machine: created at its full length with its space claimed (also past
// 4 GiB), refused where it cannot be or the disk cannot hold it, checked against its MD5, removed
// with its folder.
TEST(PackageFilesTest, PreSizedDigestCheckedAndRemoved) {
  const std::string folder = test_support::MakeTempFolder();
  // Set before the location is prepared, so the prepared folder lies under the temporary folder
  // and goes with it.
  setenv("CORVANE_MACHINE", (folder + "/machine").c_str(), 1);
  net::PackageLocation location;
  // The number passed becomes the package file name's suffix, as the path check below shows.
  ASSERT_TRUE(net::PreparePackageLocation(1700000000, &location));
  EXPECT_TRUE(location.package_dir.ends_with(L"\\CorvanePackFileder\\"));
  EXPECT_EQ(location.package_path, location.package_dir + L"CorvanePackage1700000000");
  // The location is in Windows form; std::filesystem, stat and statvfs need the translated host
  // path.
  const std::string host_path = platform::WindowsToHostPath(location.package_path).host_path;
  const std::string host_dir = platform::WindowsToHostPath(location.package_dir).host_path;
  ASSERT_TRUE(std::filesystem::is_directory(host_dir));

  struct statvfs disk {};
  ASSERT_EQ(statvfs(host_dir.c_str(), &disk), 0);
  // f_bavail counts blocks available to unprivileged users, in units of f_frsize, so the product
  // is the bytes this process may still claim.
  const uint64_t free_bytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  // The last size, 5 GiB plus 3 bytes, lies past 4 GiB, where a 32-bit length would wrap.
  for (uint64_t size : {uint64_t{0}, uint64_t{10}, (uint64_t{5} << 30) + 3}) {
    SCOPED_TRACE(size);
    if (size > free_bytes / 2)
      continue;  // The space is really claimed; a nearly full disk cannot give it.
    ASSERT_TRUE(net::PreallocatePackage(location.package_path, size));
    EXPECT_EQ(std::filesystem::file_size(host_path), size);
    struct stat st {};
    ASSERT_EQ(stat(host_path.c_str(), &st), 0);
    // Reading st_blocks as 512-byte units, the allocated storage must reach the length; a file
    // only extended to its size would fall short.
    EXPECT_GE(static_cast<uint64_t>(st.st_blocks) * 512, size) << "the space was not claimed";
  }
  // A parent folder that does not exist makes pre-sizing fail instead of creating it.
  EXPECT_FALSE(net::PreallocatePackage(location.package_dir + L"no such folder\\p", 10));
  // More than the disk holds fails here, at pre-size, and leaves no file behind.
  EXPECT_FALSE(net::PreallocatePackage(location.package_path, free_bytes + (uint64_t{1} << 30)));
  EXPECT_FALSE(std::filesystem::exists(host_path));

  // The pre-sized file was removed above, so this writes it afresh with three known bytes.
  test_support::WriteFile(host_path, "abc");
  const std::string md5 = "900150983cd24fb0d6963f7d28e17f72";
  const std::string sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  std::string actual_md5;
  std::string actual_sha256;
  ASSERT_TRUE(net::ComputePackageDigests(location.package_path, &actual_md5, &actual_sha256));
  EXPECT_EQ(actual_md5, md5);
  EXPECT_EQ(actual_sha256, sha256);
  // Matching trims whitespace and ignores case in the expected MD5 and checks each non-empty
  // digest. Any mismatch fails, and so do two empty digests, so at least one digest must be given.
  const struct {
    net::PackageDigests expected;
    bool matches;
  } digests[] = {
      {{" 900150983CD24FB0D6963F7D28E17F72\n", ""}, true},
      {{"", sha256}, true},
      {{md5, sha256}, true},
      {{"900150983cd24fb0d6963f7d28e17f70", ""}, false},
      {{md5, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae"}, false},
      {{"", ""}, false},
  };
  for (const auto& row : digests) {
    SCOPED_TRACE(row.expected.md5 + "/" + row.expected.sha256);
    EXPECT_EQ(net::PackageDigestMatches(location.package_path, row.expected), row.matches);
  }
  // A missing file never matches, even against a well-formed digest.
  EXPECT_FALSE(
      net::PackageDigestMatches(location.package_dir + L"missing", {"d41d8cd98f00b204e9800998ecf8427e", ""}));

  // Takes the folder and the file separately and removes both.
  net::CleanupPackage(location.package_dir, location.package_path);
  EXPECT_FALSE(std::filesystem::exists(host_dir));
  test_support::RemoveFolder(folder);
}

}  // namespace
}  // namespace download_test
