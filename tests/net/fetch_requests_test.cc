// The fetch requests: what each hands to its delegate, the progress order the segmented download
// relies on, a segment resumed from its break point by a replaced fetcher, and silence after the
// request is gone.
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "net/break_point_fetch.h"
#include "net/fetch_threads.h"
#include "net/fetch_url.h"
#include "net/test_break_point.h"
#include "support/services_process.h"
#include "support/test_files.h"

namespace net_test {

using test_support::MakeTempFolder;
using test_support::RandomBytes;
using test_support::ReadFile;
using test_support::RemoveFolder;
using test_support::ServicesProcess;
using test_support::WriteFile;
namespace {

using net::CBreakPointFetch;
using net::CFetchUrl;
using net::CTestBreakPoint;
using net::FetchError;
using net::FetchParams;
using net::RangeTestResult;
using net::SegmentResult;

// 900 × 1024 + 1 = 921601 bytes; the segment test cuts its transfer 400000 bytes in, well before
// the end.
constexpr size_t kPackageSize = 900 * 1024 + 1;

// Records the main window's side of the requests; the test thread waits for a count of calls.
class WindowStandIn : public net::FetchURLDelegate,
                      public net::BreakPointFetchDelegate,
                      public net::TestBreakPointDelegate {
 public:
  virtual ~WindowStandIn() = default;
  // Stores the body and counts a call; an empty body is stored too, and that empty string is how
  // the first test tells a request that produced no body.
  void OnFetchURLComplete(std::string body) override {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies.push_back(std::move(body));
    Notify();
  }
  // Copies *result into the record under the lock; the request pointer is kept only for comparison
  // with the segment under test.
  void OnSegmentComplete(bool succeeded, const SegmentResult* result, CBreakPointFetch* request) override {
    std::lock_guard<std::mutex> lock(mutex_);
    segments.push_back({succeeded, *result, request});
    Notify();
  }
  // Does not call Notify, so progress never counts toward WaitForCalls; only the three completion
  // kinds do.
  void OnSegmentProgress(float fraction) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request has stored the fraction before telling us: the sum over segments is current.
    progress_seen_first_by_request.push_back(watched && watched->progress() == fraction);
  }
  void OnRangeTestComplete(bool succeeded, const RangeTestResult* result) override {
    std::lock_guard<std::mutex> lock(mutex_);
    range_tests.push_back({succeeded, *result});
    Notify();
  }

  // The count is cumulative across the whole test: waits of 1, 2, 3 mean the first, second and
  // third completion of any kind, not that many new ones. True when reached within 60 s.
  bool WaitForCalls(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return calls_ >= count; });
  }
  size_t calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  struct Segment {
    bool succeeded;
    SegmentResult result;
    CBreakPointFetch* request;
  };
  struct RangeTest {
    bool succeeded;
    RangeTestResult result;
  };
  std::vector<std::string> bodies;
  std::vector<Segment> segments;
  std::vector<RangeTest> range_tests;
  // One entry per progress call, in arrival order.
  std::vector<bool> progress_seen_first_by_request;
  CBreakPointFetch* watched = nullptr;

 private:
  // Called with mutex_ held, so the count that the WaitForCalls predicate reads and the wakeup
  // change together.
  void Notify() {
    ++calls_;
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t calls_ = 0;
};

// Each test gets a fresh folder with a package of seeded random bytes and a zero-filled target of
// the same size. Members are destroyed in reverse order, so threads_ stops its loops before
// services_ and window_ are destroyed.
class FetchRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTempFolder();
    package_ = RandomBytes(kPackageSize, 11);
    WriteFile(folder_ + "/package.bin", package_);
    target_ = folder_ + "/target.bin";
    WriteFile(target_, std::string(kPackageSize, '\0'));
  }
  void TearDown() override { RemoveFolder(folder_); }
  // Serves the package file; `extra` switches come after the package arguments.
  bool StartServices(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--package", folder_ + "/package.bin"};
    args.insert(args.end(), extra.begin(), extra.end());
    return services_.Start(args);
  }
  std::string PackageUrl() const { return services_.base_url() + "/package/package.bin"; }
  std::string InfoUrl() const {
    return services_.base_url() + "/downloder/2.0/infoV2?channel=en&clientVersion=1&lan=x";
  }

  WindowStandIn window_;
  std::string folder_;
  std::string package_;
  std::string target_;
  ServicesProcess services_;
  FetchThreads threads_;
};

// Each row starts its own services process with the row's switches, so the information answer
// differs per row while window_ keeps accumulating across rows.
TEST_F(FetchRequestsTest, FetchUrlHandsTheBodyOrNothing) {
  WriteFile(folder_ + "/empty.json", "");
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool expect_body;
  } rows[] = {
      {"answer", {}, true},
      {"status 500", {"--info-status", "500"}, false},
      {"succeeded with an empty answer", {"--info-body", folder_ + "/empty.json"}, false},
  };
  size_t count = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServicesProcess services;
    ASSERT_TRUE(services.Start(row.args));
    std::unique_ptr<CFetchUrl> request;
    threads_.RunOnUi([&] {
      request = std::make_unique<CFetchUrl>(
          &window_, services.base_url() + "/downloder/2.0/infoV2?channel=en&clientVersion=1&lan=x");
      request->fetcher()->Start();
    });
    // Pre-increment because WaitForCalls is cumulative: row n waits for the nth body.
    ASSERT_TRUE(window_.WaitForCalls(++count));
    // A 500 and an empty 200 both reach the delegate as an empty string, so both rows expect no
    // body.
    EXPECT_EQ(!window_.bodies.back().empty(), row.expect_body) << window_.bodies.back();
    // Destroyed on the UI thread, before this row's services process goes out of scope.
    threads_.RunOnUi([&] { request.reset(); });
  }
}

TEST_F(FetchRequestsTest, SegmentResumesFromItsBreakPoint) {
  // With --drop-every 2 the cut falls on the second package request, 400000 bytes into its body.
  ASSERT_TRUE(StartServices({"--drop-after", "400000", "--drop-every", "2"}));
  // The second package request is cut; the first and third are whole.
  const uint64_t start = 10;
  // end = 921601 − 7 = 921594.
  const uint64_t end = kPackageSize - 7;
  std::unique_ptr<CBreakPointFetch> segment;
  threads_.RunOnUi([&] {
    // A throw-away first request takes the first (whole) answer, so the segment's own is cut.
    segment =
        std::make_unique<CBreakPointFetch>(&window_, PackageUrl(), FetchThreads::WindowsPath(target_), 0, 1);
    segment->fetcher()->Start();
  });
  // The throw-away request's completion is call 1.
  ASSERT_TRUE(window_.WaitForCalls(1));
  threads_.RunOnUi([&] {
    net::URLFetcher* fetcher =
        segment->ReplaceFetcher(FetchParams(PackageUrl(), FetchThreads::WindowsPath(target_), start, end));
    fetcher->set_progress_base(start);
    window_.watched = segment.get();
    fetcher->Start();
  });
  ASSERT_TRUE(window_.WaitForCalls(2));
  WindowStandIn::Segment cut = window_.segments.back();
  EXPECT_FALSE(cut.succeeded);
  EXPECT_EQ(cut.request, segment.get());
  // The cut body began at offset 10, so the break point is 10 + 400000 = 400010.
  EXPECT_EQ(cut.result.current_position, start + 400000);
  EXPECT_EQ(cut.result.range_end, end);
  EXPECT_EQ(cut.result.progress_base, start);
  // The retry continues at the break point with the same progress base.
  threads_.RunOnUi([&] {
    net::URLFetcher* fetcher = segment->ReplaceFetcher(
        FetchParams(PackageUrl(), FetchThreads::WindowsPath(target_), cut.result.current_position, end));
    fetcher->set_progress_base(cut.result.progress_base);
    fetcher->Start();
  });
  ASSERT_TRUE(window_.WaitForCalls(3));
  EXPECT_TRUE(window_.segments.back().succeeded);
  EXPECT_EQ(window_.segments.back().result.current_position, end);
  std::string file = ReadFile(target_);
  // Only bytes start..end are compared; the zero bytes outside that range are not checked.
  EXPECT_TRUE(file.compare(start, end - start, package_, start, end - start) == 0);
  std::vector<Json::Value> requests = services_.RequestsTo("/package/package.bin");
  // Three requests: the throw-away, the cut one and the retry.
  ASSERT_EQ(requests.size(), 3u);
  // The retry's Range header is open-ended ("bytes=400010-") even though the segment has an end.
  EXPECT_EQ(requests[2]["range"].asString(), "bytes=" + std::to_string(start + 400000) + "-");
  // Progress reached the delegate only after the request had stored it.
  ASSERT_FALSE(window_.progress_seen_first_by_request.empty());
  for (bool seen : window_.progress_seen_first_by_request)
    EXPECT_TRUE(seen);
  EXPECT_GT(segment->progress(), 0.0f);
  threads_.RunOnUi([&] { segment.reset(); });
}

TEST_F(FetchRequestsTest, RangeTestReportsTheLength) {
  // No fault switches: the answer is the plain package.
  ASSERT_TRUE(StartServices());
  std::unique_ptr<CTestBreakPoint> test;
  threads_.RunOnUi([&] {
    test = std::make_unique<CTestBreakPoint>(&window_, PackageUrl());
    test->fetcher()->Start();
  });
  ASSERT_TRUE(window_.WaitForCalls(1));
  ASSERT_EQ(window_.range_tests.size(), 1u);
  EXPECT_TRUE(window_.range_tests[0].succeeded);
  EXPECT_EQ(window_.range_tests[0].result.error_kind, FetchError::kFetchErrNone);
  // The full package length, 921601, is reported as the content length.
  EXPECT_EQ(window_.range_tests[0].result.content_length, static_cast<int64_t>(kPackageSize));
  threads_.RunOnUi([&] { test.reset(); });
}

TEST_F(FetchRequestsTest, DestroyedRequestReportsNothing) {
  ASSERT_TRUE(StartServices({"--slow", "64"}));
  std::unique_ptr<CBreakPointFetch> segment;
  // The test's own reference, so it can watch the engine let go of the fetcher after the segment
  // is destroyed.
  scoped_refptr<net::URLFetcher> fetcher;
  threads_.RunOnUi([&] {
    segment = std::make_unique<CBreakPointFetch>(&window_, PackageUrl(), FetchThreads::WindowsPath(target_),
                                                 0, kPackageSize);
    fetcher = segment->fetcher();
    fetcher->Start();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls the record file until the request has reached the services, so the segment is destroyed
  // while its transfer is running; this wait and the next share one 60 s deadline.
  while (services_.RequestsTo("/package/package.bin").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  threads_.RunOnUi([&] { segment.reset(); });
  // The transfer stops and lets go of the fetcher; nothing reaches the window.
  while (!fetcher->HasOneRef() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fetcher->HasOneRef());
  // An empty round trip through the UI loop, so work already queued there runs before calls() is
  // read.
  threads_.RunOnUi([] {});
  EXPECT_EQ(window_.calls(), 0u);
}

}  // namespace
}  // namespace net_test
