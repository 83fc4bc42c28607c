// net::URLFetcher against the local services over real loopback sockets (and a raw one-shot
// server where the exact bytes matter): each kind's success and failure paths, the Range header,
// the limits of a range fetch, cancellation and the io_thread ending mid-transfer.
#include "net/url_fetcher.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "base/ref_counted.h"
#include "net/fetch_threads.h"
#include "net/net_log.h"
#include "net/raw_http_server.h"
#include "net/recording_delegate.h"
#include "platform/file.h"
#include "platform/text_encoding.h"
#include "support/file_size_limit.h"
#include "support/services_process.h"
#include "support/test_certificates.h"
#include "support/test_files.h"

namespace net_test {

using test_support::MakeCertificates;
using test_support::MakeTempFolder;
using test_support::RandomBytes;
using test_support::ReadFile;
using test_support::RemoveFolder;
using test_support::ServicesProcess;
using test_support::WriteFile;
namespace {

using net::FetchError;
using net::FetchKind;
using net::FetchParams;
using net::URLFetcher;

constexpr size_t kPackageSize = 1024 * 1024 + 3;
// Every target byte starts as this filler, so any byte a fetch did not write can be told apart
// from package bytes.
constexpr char kFiller = static_cast<char>(0xEE);
// Requests must carry this exact User-Agent; the info and raw-server tests compare it byte for
// byte.
const char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Trident/4.0;)";

// Waits (60 s watchdog) until `condition` holds.
template <class Condition>
bool WaitUntil(Condition condition) {
  // Polls every 10 ms and gives up with false once 60 s have passed, so a stuck condition fails
  // the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class URLFetcherTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, a random package of kPackageSize bytes to serve, and a target
  // of the same size filled entirely with kFiller.
  void SetUp() override {
    folder_ = MakeTempFolder();
    package_ = RandomBytes(kPackageSize);
    WriteFile(folder_ + "/package.bin", package_);
    target_ = folder_ + "/target.bin";
    WriteFile(target_, std::string(kPackageSize, kFiller));
  }
  void TearDown() override { RemoveFolder(folder_); }

  // The package path is always passed to the services process, and the extra switches follow it,
  // e.g. {"--info-status", "404"} gives "--package <folder>/package.bin --info-status 404".
  bool StartServices(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--package", folder_ + "/package.bin"};
    args.insert(args.end(), extra.begin(), extra.end());
    return services_.Start(args);
  }
  std::string PackageUrl() const { return services_.base_url() + "/package/package.bin"; }
  std::string InfoUrl() const {
    return services_.base_url() + "/downloder/2.0/infoV2?channel=en&clientVersion=1.0.0.0000&lan=lan_en";
  }
  // FetchParams takes the target as a wide path, so target_ is converted through
  // FetchThreads::WindowsPath.
  std::wstring Target() const { return FetchThreads::WindowsPath(target_); }

  // Creates and starts a fetcher on the UI thread.
  scoped_refptr<URLFetcher> Start(const FetchParams& params, uint64_t progress_base = 0) {
    // The returned reference keeps the fetcher alive after RunOnUi returns, while its transfer
    // runs on other threads.
    scoped_refptr<URLFetcher> fetcher;
    threads_.RunOnUi([&] {
      fetcher = base::MakeRefCounted<URLFetcher>(params, &delegate_);
      fetcher->set_progress_base(progress_base);
      fetcher->Start();
    });
    return fetcher;
  }
  Completion Fetch(const FetchParams& params, uint64_t progress_base = 0) {
    // Holding the fetcher until the completion arrives keeps it alive for the whole transfer.
    scoped_refptr<URLFetcher> fetcher = Start(params, progress_base);
    // Fetch only suits the first fetch of a test; later fetches on the same delegate wait for the
    // running total, as the loops below do with ++count.
    EXPECT_TRUE(delegate_.WaitForCompletions());
    return delegate_.last();
  }

  RecordingDelegate delegate_;  // Declared first: outlives the threads that call it.
  std::string folder_;
  std::string package_;
  std::string target_;
  ServicesProcess services_;
  // Members are destroyed in reverse order, so threads_ stops first, then the services process,
  // and delegate_ goes last.
  FetchThreads threads_;
};

TEST_F(URLFetcherTest, ToMemoryCollectsTheAnswerOnTheUiThread) {
  ASSERT_TRUE(StartServices());
  Completion c = Fetch(FetchParams(InfoUrl()));
  EXPECT_TRUE(c.succeeded);
  EXPECT_TRUE(c.on_ui_thread);
  // 1048579 is kPackageSize, so the info answer describes the package written in SetUp.
  EXPECT_NE(c.response.find("\"size\":1048579"), std::string::npos) << c.response;
  std::vector<Json::Value> requests = services_.RequestsTo("/downloder/2.0/infoV2");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["user_agent"].asString(), kUserAgent);
  EXPECT_EQ(requests[0]["query"].asString(), "channel=en&clientVersion=1.0.0.0000&lan=lan_en");
  EXPECT_EQ(requests[0]["headers"]["Pragma"].asString(), "no-cache");
  // A plain memory fetch sends no Range header.
  EXPECT_TRUE(requests[0]["range"].isNull());
}

TEST_F(URLFetcherTest, ToMemoryFailsOnWrongStatusAndUnreachableServer) {
  ASSERT_TRUE(StartServices({"--info-status", "404"}));
  struct Row {
    const char* name;
    std::string url;
  } rows[] = {
      {"status 404", InfoUrl()},
      {"nothing listening", "http://127.0.0.1:1/downloder/2.0/infoV2?channel=en"},
      {"malformed address", "http//nowhere"},
  };
  // The delegate keeps every completion, so each row waits for the running total: 1, 2, then 3.
  size_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    scoped_refptr<URLFetcher> fetcher = Start(FetchParams(row.url));
    ASSERT_TRUE(delegate_.WaitForCompletions(++count));
    Completion c = delegate_.last();
    EXPECT_FALSE(c.succeeded);
    // None of these failures, whether a 404, a refused connection or a malformed URL, sets a fetch
    // error kind; only the answer is empty.
    EXPECT_EQ(c.error_kind, FetchError::kFetchErrNone);
    EXPECT_EQ(c.response, "");
  }
}

TEST_F(URLFetcherTest, ToMemoryCutsEachChunkAtItsZeroByte) {
  // Chunk 1 (1024 bytes): "abc", a zero, filler. Chunk 2: 500 x "D", a zero, "E"s. Chunk 3: "tail".
  std::string chunk1 = std::string("abc") + '\0' + std::string(1020, 'x');
  // Chunk 2 is 500 + 1 + 523 = 1024 bytes, so each 1024-byte chunk holds one zero, and only the
  // bytes before it are kept: "abc", 500 "D"s, then "tail", which has no zero.
  std::string chunk2 = std::string(500, 'D') + '\0' + std::string(523, 'E');
  WriteFile(folder_ + "/body.bin", chunk1 + chunk2 + "tail");
  ASSERT_TRUE(StartServices({"--info-body", folder_ + "/body.bin"}));
  Completion c = Fetch(FetchParams(InfoUrl()));
  EXPECT_TRUE(c.succeeded);
  EXPECT_EQ(c.response, "abc" + std::string(500, 'D') + "tail");
}

TEST_F(URLFetcherTest, RangeHeaderIsSentExactlyAndAnswersAreJudged) {
  // 4294967296 + 5 = 4294967301, the first byte in the Content-Range of the row that uses it, so
  // the offset must stay exact past 32 bits.
  const uint64_t kBeyond4GiB = 4294967296ull + 5;
  struct Row {
    const char* name;
    uint64_t start;
    std::string answer;
    bool succeeded;
    FetchError error;
    std::string written;  // Expected bytes at start.
  } rows[] = {
      {"206 with length", 100,
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-102/108\r\n"
       "Content-Length: 3\r\n\r\nxyz",
       true, FetchError::kFetchErrNone, "xyz"},
      {"offset past 4 GiB", kBeyond4GiB,
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 4294967301-"
       "4294967303/*\r\nContent-Length: 3\r\n\r\nxyz",
       true, FetchError::kFetchErrNone, "xyz"},
      {"server sends more than owed", 100,
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 100-109/"
       "110\r\nContent-Length: 10\r\n\r\n0123456789",
       true, FetchError::kFetchErrNone, "012"},
      {"206 without length", 100, "HTTP/1.1 206 Partial Content\r\nConnection: close\r\n\r\nxyz", false,
       FetchError::kFetchErrNoLength, ""},
      {"200 instead of 206", 100, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyz", false,
       FetchError::kFetchErrNoRange, ""},
      // Bytes of another offset are never written where the asked-for ones belong.
      {"206 for another start", 100,
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-2/108\r\n"
       "Content-Length: 3\r\n\r\nabc",
       false, FetchError::kFetchErrNone, ""},
      {"206 naming no range", 100, "HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\nabc", false,
       FetchError::kFetchErrNone, ""},
      {"206 of a file shorter than the range", 100,
       "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes "
       "100-101/102\r\nContent-Length: 2\r\n\r\nab",
       false, FetchError::kFetchErrNone, ""},
  };
  size_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A sparse target: the offset past 4 GiB costs no disk.
    WriteFile(target_, "");
    // The target is start + 8 bytes long, so the 8-byte readback window exists; bytes the fetch
    // does not write stay zero.
    std::filesystem::resize_file(target_, row.start + 8);
    RawHttpServer server(row.answer);
    // Each range is three bytes long, [start, start + 3), so an answer with ten bytes may only
    // place "012".
    scoped_refptr<URLFetcher> fetcher = Start(FetchParams(server.url(), Target(), row.start, row.start + 3));
    ASSERT_TRUE(delegate_.WaitForCompletions(++count));
    Completion c = delegate_.last();
    EXPECT_EQ(c.succeeded, row.succeeded);
    EXPECT_EQ(c.error_kind, row.error);
    const std::string request = server.request();
    // The header has no space after the colon and is open-ended ("bytes=100-") even though the
    // range has an end.
    EXPECT_NE(request.find("\r\nRange:bytes=" + std::to_string(row.start) + "-\r\n"), std::string::npos)
        << request;
    EXPECT_NE(request.find(std::string("\r\nUser-Agent: ") + kUserAgent + "\r\n"), std::string::npos)
        << request;
    std::ifstream in(target_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(row.start));
    std::string at(8, '?');
    in.read(at.data(), 8);
    // The expected window is the written bytes padded with zeros to 8, e.g. "xyz" plus five zeros;
    // a failing row expects eight zeros.
    std::string expected = row.written + std::string(8 - row.written.size(), '\0');
    EXPECT_EQ(at, expected) << "bytes at the range start; nothing past the range end";
  }
}

TEST_F(URLFetcherTest, RangeWritesItsBytesAndReportsProgress) {
  ASSERT_TRUE(StartServices());
  const uint64_t start = 1000;
  const uint64_t end = 700000;
  // The progress base equals the range start, so progress is measured from 1000.
  Completion c = Fetch(FetchParams(PackageUrl(), Target(), start, end), start);
  EXPECT_TRUE(c.succeeded);
  EXPECT_EQ(c.current_position, end);
  std::string file = ReadFile(target_);
  ASSERT_EQ(file.size(), kPackageSize);
  EXPECT_TRUE(file.compare(start, end - start, package_, start, end - start) == 0);
  // Bytes before the start and after the end must still be filler.
  EXPECT_EQ(file.substr(0, start), std::string(start, kFiller));
  EXPECT_EQ(file.substr(end), std::string(kPackageSize - end, kFiller)) << "written past the range end";
  // A report once 276481 bytes have been written since the last one, each (position - base) / file
  // size: 699000 bytes give one or two, depending on the size of the pieces the server's bytes came
  // in, never more.
  std::vector<float> progress = delegate_.progress();
  ASSERT_GE(progress.size(), 1u);
  ASSERT_LE(progress.size(), 2u);
  EXPECT_GE(progress[0], 276481.0f / kPackageSize);
  if (progress.size() == 2) {
    EXPECT_GE(progress[1] - progress[0], 276481.0f / kPackageSize - 1e-6f);
  }
  // The last report cannot exceed (700000 - 1000) / 1048579, about 0.667, the share this range
  // covers.
  EXPECT_LE(progress.back(), static_cast<float>(end - start) / kPackageSize);
  std::vector<Json::Value> requests = services_.RequestsTo("/package/package.bin");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["range"].asString(), "bytes=1000-");
}

TEST_F(URLFetcherTest, RangeAgainstServerIgnoringRangeClearsRangeSupport) {
  ASSERT_TRUE(StartServices({"--ignore-range"}));
  scoped_refptr<URLFetcher> fetcher = Start(FetchParams(PackageUrl(), Target(), 0, 1000));
  ASSERT_TRUE(delegate_.WaitForCompletions(1));
  Completion c = delegate_.last();
  EXPECT_FALSE(c.succeeded);
  EXPECT_EQ(c.error_kind, FetchError::kFetchErrNoRange);
  // A 200 answer to a Range request clears range support on the fetcher, and no package byte is
  // written.
  EXPECT_FALSE(c.range_supported);
  EXPECT_EQ(ReadFile(target_), std::string(kPackageSize, kFiller));
  // A second run of the same fetcher fails at once, without asking the server again.
  threads_.RunOnUi([&] { fetcher->Start(); });
  ASSERT_TRUE(delegate_.WaitForCompletions(2));
  EXPECT_EQ(delegate_.last().error_kind, FetchError::kFetchErrNoRange);
  // The services process still has seen one request only.
  EXPECT_EQ(services_.RequestsTo("/package/package.bin").size(), 1u);
}

TEST_F(URLFetcherTest, RangeTestNeeds206WithLength) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool succeeded;
    int64_t length;
  } rows[] = {
      {"serves ranges", {}, true, static_cast<int64_t>(kPackageSize)},
      {"ignores Range", {"--ignore-range"}, false, 0},
      {"answers another range", {"--wrong-range-start"}, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row has its own delegate and services process, so completions and requests are counted
    // from zero in every row.
    RecordingDelegate delegate;
    ServicesProcess services;
    std::vector<std::string> args = {"--package", folder_ + "/package.bin"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    ASSERT_TRUE(services.Start(args));
    scoped_refptr<URLFetcher> fetcher;
    threads_.RunOnUi([&] {
      fetcher = base::MakeRefCounted<URLFetcher>(
          FetchParams(services.base_url() + "/package/package.bin", FetchKind::kFetchRangeTest), &delegate);
      fetcher->Start();
    });
    ASSERT_TRUE(delegate.WaitForCompletions());
    Completion c = delegate.last();
    EXPECT_EQ(c.succeeded, row.succeeded);
    EXPECT_EQ(c.error_kind, FetchError::kFetchErrNone);
    // Only the row that answers 206 for the asked-for start reports the package length, 1048579;
    // the failing rows report 0 and no error kind.
    EXPECT_EQ(c.content_length, row.length);
    EXPECT_TRUE(c.range_supported) << "the range test leaves range support alone";
    std::vector<Json::Value> requests = services.RequestsTo("/package/package.bin");
    ASSERT_EQ(requests.size(), 1u);
    // The range test asks for the whole file from byte 0.
    EXPECT_EQ(requests[0]["range"].asString(), "bytes=0-");
  }
}

TEST_F(URLFetcherTest, RangeCutShortKeepsTheBytesAlreadyWritten) {
  ASSERT_TRUE(StartServices({"--drop-after", "300000"}));
  const uint64_t start = 5000;
  Completion c = Fetch(FetchParams(PackageUrl(), Target(), start, kPackageSize), start);
  EXPECT_FALSE(c.succeeded);
  EXPECT_EQ(c.error_kind, FetchError::kFetchErrNone);
  // The connection drops after 300000 body bytes, so the position stops at 5000 + 300000 = 305000,
  // and the file holds package bytes up to there and filler after.
  EXPECT_EQ(c.current_position, start + 300000);
  std::string file = ReadFile(target_);
  EXPECT_TRUE(file.compare(start, 300000, package_, start, 300000) == 0);
  EXPECT_EQ(file.substr(start + 300000), std::string(kPackageSize - start - 300000, kFiller));
}

// A write that fails (a full disk; here the process's file-size limit) fails the fetch, and the
// break point is the last byte that reached the file, in the middle of the range and at the final
// flush alike: the retry from it leaves no hole.
TEST_F(URLFetcherTest, FailedWriteLeavesTheBreakPointAtTheLastByteWritten) {
  ASSERT_TRUE(StartServices());
  struct Row {
    const char* name;
    uint64_t end;
    uint64_t limit;
  } rows[] = {
      {"in the middle of the range", kPackageSize, 300000},
      {"at the final flush", 200000, 150000},
  };
  size_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts again from an all-filler target.
    WriteFile(target_, std::string(kPackageSize, kFiller));
    test_support::FileSizeLimit limit;
    // The file-size limit makes writes past row.limit bytes fail, in place of a full disk.
    ASSERT_TRUE(limit.Impose(row.limit));
    scoped_refptr<URLFetcher> fetcher = Start(FetchParams(PackageUrl(), Target(), 0, row.end));
    ASSERT_TRUE(delegate_.WaitForCompletions(++count));
    // Lifted before the file is read and the retry starts, so the retry can write past the limit.
    limit.Lift();
    const Completion failed = delegate_.last();
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.error_kind, FetchError::kFetchErrNone);
    // The break point never lies past the limit, e.g. at most 300000 in the first row.
    ASSERT_LE(failed.current_position, row.limit);
    const std::string partial = ReadFile(target_);
    EXPECT_TRUE(partial.compare(0, failed.current_position, package_, 0, failed.current_position) == 0)
        << "the bytes before the break point are in the file";

    // The retry resumes at the reported break point; if that position were past the last written
    // byte, the final comparison would find filler in the gap.
    fetcher = Start(FetchParams(PackageUrl(), Target(), failed.current_position, row.end));
    ASSERT_TRUE(delegate_.WaitForCompletions(++count));
    EXPECT_TRUE(delegate_.last().succeeded);
    const std::string file = ReadFile(target_);
    EXPECT_TRUE(file.compare(0, row.end, package_, 0, row.end) == 0) << "a hole was left";
  }
}

// A 206 for another offset than the one asked for (the bytes and their Content-Range agree with
// each other) fails like a dropped connection: nothing is written, ranges stay supported.
TEST_F(URLFetcherTest, RangeAnswerForAnotherOffsetWritesNothing) {
  ASSERT_TRUE(StartServices({"--wrong-range-start"}));
  Completion c = Fetch(FetchParams(PackageUrl(), Target(), 1000, 700000), 1000);
  EXPECT_FALSE(c.succeeded);
  EXPECT_EQ(c.error_kind, FetchError::kFetchErrNone);
  // Unlike a 200 answer, a 206 for the wrong start leaves range support set.
  EXPECT_TRUE(c.range_supported);
  EXPECT_EQ(ReadFile(target_), std::string(kPackageSize, kFiller));
}

// The engine's log lines, as the application's log receives them.
struct LogLine {
  bool debug_only;
  std::string text;
};
// The sink is a plain function with no context pointer, so captured lines go into this global; the
// mutex guards it because lines are pushed on the engine's threads while the test thread reads
// them.
std::mutex g_log_mutex;
std::vector<LogLine> g_log;

// The first two arguments are ignored; only the debug flag and the text are kept.
void RecordLog(const char*, int, bool debug_only, const std::string& text) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.push_back({debug_only, text});
}

TEST_F(URLFetcherTest, RangeBodyEndingBeforeTheRangeEndFailsAndLogs) {
  net::SetNetLogSink(&RecordLog);
  // The server announces and sends one byte less than the rest of the file.
  ASSERT_TRUE(StartServices({"--wrong-length"}));
  // start = 1048579 - 5000 = 1043579; the body is one byte short, so the position ends at 1048578,
  // kPackageSize - 1.
  const uint64_t start = kPackageSize - 5000;
  Completion c = Fetch(FetchParams(PackageUrl(), Target(), start, kPackageSize), start);
  // The sink is removed before the checks, so no later line lands in g_log.
  net::SetNetLogSink(nullptr);
  EXPECT_FALSE(c.succeeded);
  EXPECT_EQ(c.current_position, kPackageSize - 1);
  std::lock_guard<std::mutex> lock(g_log_mutex);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_TRUE(g_log[0].debug_only);
  // Kept in the Chinese code page, byte for byte.
  EXPECT_EQ(g_log[0].text, platform::WideToCodePage(L"****数据没下载完，InternetReadFile却返回成功****",
                                                    platform::kCodePageSimplifiedChinese));
  // Cleared so the global starts empty for any later test in the same process.
  g_log.clear();
}

TEST_F(URLFetcherTest, RangeEdgeCasesWithoutTransfer) {
  ASSERT_TRUE(StartServices());
  // An empty range succeeds without a request.
  Completion c = Fetch(FetchParams(PackageUrl(), Target(), 4096, 4096));
  EXPECT_TRUE(c.succeeded);
  EXPECT_EQ(c.current_position, 4096u);
  EXPECT_TRUE(services_.RequestsTo("/package/package.bin").empty());
  // A missing target file is not created.
  const std::string missing = folder_ + "/missing.bin";
  scoped_refptr<URLFetcher> fetcher =
      Start(FetchParams(PackageUrl(), FetchThreads::WindowsPath(missing), 0, 10));
  // Running total: the empty range was completion 1.
  ASSERT_TRUE(delegate_.WaitForCompletions(2));
  EXPECT_FALSE(delegate_.last().succeeded);
  EXPECT_EQ(delegate_.last().error_kind, FetchError::kFetchErrFileOpen);
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A target locked by an opener that shares no writing cannot be written.
  platform::File lock;
  ASSERT_TRUE(lock.Open(Target(), platform::FileAccess::kReadWrite, platform::FileShare::kNone,
                        platform::CreateDisposition::kOpenExisting));
  fetcher = Start(FetchParams(PackageUrl(), Target(), 0, 10));
  ASSERT_TRUE(delegate_.WaitForCompletions(3));
  EXPECT_EQ(delegate_.last().error_kind, FetchError::kFetchErrFileOpen);
  lock.Close();
  // Neither failed open touched the target.
  EXPECT_EQ(ReadFile(target_), std::string(kPackageSize, kFiller));
}

TEST_F(URLFetcherTest, CancelMidTransferStopsWithoutDelegateCall) {
  ASSERT_TRUE(StartServices({"--slow", "64"}));
  scoped_refptr<URLFetcher> fetcher = Start(FetchParams(PackageUrl(), Target(), 0, kPackageSize));
  // Waits until the server has seen the request, then gives the slow transfer time to start before
  // cancelling.
  ASSERT_TRUE(WaitUntil([&] { return !services_.RequestsTo("/package/package.bin").empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  threads_.RunOnUi([&] { fetcher->Cancel(); });
  // The transfer ends soon (it would need 16 s at this pace): only the test's reference is left.
  EXPECT_TRUE(WaitUntil([&] { return fetcher->HasOneRef(); }));
  // Anything already posted has run by now: flush the UI loop once more.
  threads_.RunOnUi([] {});
  // A cancelled fetch reports nothing to its delegate, even after the UI loop has been flushed.
  EXPECT_TRUE(delegate_.completions().empty());
}

TEST_F(URLFetcherTest, IoThreadEndingMidTransferWaitsAndReportsFailure) {
  ASSERT_TRUE(StartServices({"--slow", "64"}));
  scoped_refptr<URLFetcher> fetcher = Start(FetchParams(PackageUrl(), Target(), 0, kPackageSize));
  ASSERT_TRUE(WaitUntil([&] { return !services_.RequestsTo("/package/package.bin").empty(); }));
  // StopIo waits for the running transfer, which then ends as a failure that is still delivered to
  // the delegate.
  threads_.StopIo();
  // The io_thread waited for the transfer: it no longer holds the fetcher.
  EXPECT_TRUE(WaitUntil([&] { return fetcher->HasOneRef(); }));
  ASSERT_TRUE(delegate_.WaitForCompletions());
  EXPECT_FALSE(delegate_.last().succeeded);
  // The transfer ended before the whole file arrived.
  EXPECT_LT(delegate_.last().current_position, kPackageSize);
}

TEST_F(URLFetcherTest, WholeFileKind) {
  ASSERT_TRUE(StartServices());
  const std::string path = folder_ + "/whole.bin";
  Completion c = Fetch(FetchParams(PackageUrl(), FetchThreads::WindowsPath(path)));
  EXPECT_TRUE(c.succeeded);
  EXPECT_TRUE(ReadFile(path) == package_);
  // After every 512001 bytes, then 1.0 at the end.
  std::vector<float> progress = delegate_.progress();
  // 1048579 bytes pass the 512001 mark twice, at 512001 and 1024002, and the end adds 1.0, so
  // there are three reports.
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(URLFetcherTest, WholeFileCutShortFails) {
  ASSERT_TRUE(StartServices({"--drop-after", "600000"}));
  Completion c = Fetch(FetchParams(PackageUrl(), FetchThreads::WindowsPath(folder_ + "/whole.bin")));
  EXPECT_FALSE(c.succeeded);
  // 600000 bytes pass the 512001 mark once, and a cut transfer adds no final 1.0.
  EXPECT_EQ(delegate_.progress().size(), 1u) << "no final 1.0 for a cut transfer";
}

TEST_F(URLFetcherTest, ProbeSucceedsOnAnyAnswer) {
  ASSERT_TRUE(StartServices());
  // Any answer from the server counts, even one for a path that does not exist; only a failed
  // connection, as with port 1 below, fails a probe.
  Completion c = Fetch(FetchParams(services_.base_url() + "/no/such/thing", FetchKind::kFetchProbe));
  EXPECT_TRUE(c.succeeded);
  scoped_refptr<URLFetcher> fetcher = Start(FetchParams("http://127.0.0.1:1/", FetchKind::kFetchProbe));
  ASSERT_TRUE(delegate_.WaitForCompletions(2));
  EXPECT_FALSE(delegate_.last().succeeded);
}

TEST_F(URLFetcherTest, PostGoesToPort80OfTheServerThroughTheMachineRoutes) {
  ASSERT_TRUE(StartServices());
  // The route table maps the upload host's port 80 to the local services port, so the POST reaches
  // the services process while its Host header keeps the mapped name.
  threads_.UseNetwork("map.1 = upload.corvane.test:80 -> 127.0.0.1:" + std::to_string(services_.port()) +
                      "\n");
  scoped_refptr<URLFetcher> fetcher;
  threads_.RunOnUi([&] {
    // A POST takes no URL; set_post_data supplies the host, the path and the body before Start.
    fetcher = base::MakeRefCounted<URLFetcher>(FetchParams("", FetchKind::kFetchPost), &delegate_);
    fetcher->set_post_data(L"upload.corvane.test", L"/upload", "a=1&b=2");
    fetcher->Start();
  });
  ASSERT_TRUE(delegate_.WaitForCompletions());
  EXPECT_TRUE(delegate_.last().succeeded) << "sent: the answer's status does not matter";
  std::vector<Json::Value> requests = services_.RequestsTo("/upload");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"].asString(), "POST");
  EXPECT_EQ(requests[0]["headers"]["Host"].asString(), "upload.corvane.test");
}

TEST_F(URLFetcherTest, TlsIsVerifiedAgainstTheMachineCaFile) {
  const std::string host = "download.corvane.test";
  // Makes a CA and a server certificate for the host in the temp folder; each row below points the
  // machine CA file either at the CA that signed it or at another one.
  ASSERT_TRUE(MakeCertificates(folder_, host));
  ASSERT_TRUE(StartServices({"--cert", folder_ + "/server.pem", "--key", folder_ + "/server.key"}));
  const std::string route =
      "map.1 = " + host + ":443 -> 127.0.0.1:" + std::to_string(services_.port()) + "\n";
  const std::string url = "https://" + host + "/downloder/2.0/infoV2?channel=en&clientVersion=1&lan=lan_en";
  struct Row {
    const char* name;
    std::string ca_file;
    bool succeeded;
  } rows[] = {
      {"trusted CA", folder_ + "/ca.pem", true},
      {"another CA", folder_ + "/other.pem", false},
  };
  size_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The network setup is replaced for each row: the same route plus that row's CA file.
    threads_.UseNetwork(route + "ca_file = " + row.ca_file + "\n");
    scoped_refptr<URLFetcher> fetcher = Start(FetchParams(url));
    ASSERT_TRUE(delegate_.WaitForCompletions(++count));
    Completion c = delegate_.last();
    EXPECT_EQ(c.succeeded, row.succeeded);
    if (row.succeeded) {
      // On success the answer is the info document, and its package URL uses the https host.
      EXPECT_NE(c.response.find("\"url\":\"https://" + host + "/package/package.bin\""), std::string::npos)
          << c.response;
    }
  }
}

}  // namespace
}  // namespace net_test
