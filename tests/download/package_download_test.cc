// The download against the local services over loopback: the information query and its failures,
// the range test, four segments resumed from their break points, the single connection after the
// 21st failure, the digest check, a package that completes under an open prompt, and quitting.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_settings.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "download/download_test_window.h"
#include "net/download/curl_file_fetcher.h"
#include "net/download/package_download.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "support/file_size_limit.h"
#include "support/proxy_process.h"
#include "support/services_process.h"
#include "support/test_certificates.h"
#include "support/test_files.h"

namespace download_test {
namespace {

constexpr char kInfoPath[] = "/downloder/2.0/infoV2";
constexpr char kPackageName[] = "corvane-package.bin";

std::string HostPath(const std::wstring& windows_path) {
  return platform::WindowsToHostPath(windows_path).host_path;
}

std::vector<std::string> RangesOf(const std::vector<Json::Value>& requests) {
  std::vector<std::string> ranges;
  for (const Json::Value& request : requests)
    ranges.push_back(request["range"].isString() ? request["range"].asString() : "");
  return ranges;
}

// Points libcurl's proxy variables at `proxy` for the object's life; no host is exempt.
class ScopedProxyEnvironment {
 public:
  explicit ScopedProxyEnvironment(const std::string& proxy) {
    for (const char* name : {"https_proxy", "http_proxy", "no_proxy", "HTTPS_PROXY", "NO_PROXY"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(name);
    }
    setenv("https_proxy", proxy.c_str(), 1);
  }
  ~ScopedProxyEnvironment() {
    unsetenv("https_proxy");
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Posts a task with `delay_us` to the UI loop and waits until it has run.
void WaitForUiTask(int64_t delay_us) {
  std::promise<void> ran;
  base::GetThreadLoop(base::kUiThread)
      ->PostDelayedTask(base::BindLambda([&ran] { ran.set_value(); }), delay_us);
  ASSERT_EQ(ran.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

// How many package answers have ended, and how many of them were cut short.
struct AnswerEnds {
  size_t ended = 0;
  size_t cut = 0;
};
AnswerEnds CountAnswerEnds(const std::vector<Json::Value>& records) {
  AnswerEnds ends;
  for (const Json::Value& line : records) {
    if (line["kind"].asString() == "answer_end") {
      ++ends.ended;
      ends.cut += line["complete"].asBool() ? 0 : 1;
    }
  }
  return ends;
}

class PackageDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallLogRecorder();
    ClearLog();
    app::ResetRunSettingsForTesting();
    app::RunSettings& settings = app::GetRunSettings();
    settings.channel = "en";
    settings.player_version = "1.0.0.0000";
    settings.language_key = L"lan_en";
    folder_ = test_support::MakeTempFolder();
  }
  void TearDown() override {
    if (download_) {
      threads_.RunOnUi([this] { download_->Shutdown(); });
      download_ = nullptr;
    }
    threads_.Stop();
    test_support::RemoveFolder(folder_);
  }

  // Serves `size` bytes of a fixed sequence with the extra switches.
  bool Serve(size_t size, std::vector<std::string> args = {}) {
    package_ = test_support::RandomBytes(size, static_cast<unsigned>(size % 97 + 1));
    const std::string path = folder_ + "/" + kPackageName;
    test_support::WriteFile(path, package_);
    args.insert(args.begin(), {"--package", path});
    return services_.Start(args);
  }
  std::string PackageUrl() const { return services_.base_url() + "/package/" + kPackageName; }
  std::string PackageRequestPath() const { return std::string("/package/") + kPackageName; }

  net::PackageDownload::Options TestOptions() const {
    net::PackageDownload::Options options;
    options.info_prefix = services_.base_url() + kInfoPath + "?";
    options.info_retry_delay_us = 100000;
    // Retries at once: twenty of them per segment must not take minutes.
    options.segment_retry_delay_us = [] { return int64_t{1000}; };
    return options;
  }

  // PreparePackage on the "file_thread", then the workflow's StartDownload on the UI thread.
  void Begin(net::PackageDownload::Options options, bool start_download = true) {
    download_ = base::MakeRefCounted<net::PackageDownload>(&window_, std::move(options));
    base::GetThreadLoop(base::kFileThread)
        ->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download_.get())));
    if (start_download)
      threads_.RunOnUi([this] { download_->StartDownload(); });
  }

  std::wstring PackagePath() {
    std::wstring path;
    threads_.RunOnUi([&path] { path = app::GetRunSettings().package_path; });
    return path;
  }
  std::wstring PackageDir() {
    std::wstring dir;
    threads_.RunOnUi([this, &dir] { dir = download_->package_dir(); });
    return dir;
  }

  // The run ended with the workflow's finished step and the file equals the source.
  void ExpectExactPackage() {
    ASSERT_TRUE(window_.WaitForEnd()) << "the download neither finished nor failed";
    {
      std::lock_guard<std::mutex> lock(window_.lock());
      ASSERT_EQ(window_.finished_steps, 1);
      EXPECT_EQ(window_.finished_events, 1);
      EXPECT_TRUE(window_.prompts.empty());
    }
    const std::string bytes = test_support::ReadFile(HostPath(PackagePath()));
    EXPECT_EQ(bytes.size(), package_.size());
    EXPECT_EQ(Sha256(bytes), Sha256(package_));
  }

  void ExpectFailure(const std::string& fail_type, const std::string& prompt) {
    ASSERT_TRUE(window_.WaitForEnd()) << "the download neither finished nor failed";
    std::lock_guard<std::mutex> lock(window_.lock());
    EXPECT_EQ(window_.finished_steps, 0);
    EXPECT_EQ(window_.failures, std::vector<std::string>{fail_type});
    EXPECT_EQ(window_.prompts, std::vector<std::string>{prompt});
  }

  DownloadThreads threads_;
  RecordingWindow window_;
  test_support::ServicesProcess services_;
  scoped_refptr<net::PackageDownload> download_;
  std::string package_;
  std::string folder_;
};

class CompleteDownloadTest : public PackageDownloadTest, public ::testing::WithParamInterface<size_t> {};

// The information service names the package (with its MD5, which is checked), the range test passes
// and four segments fetch it; the package folder is gone when the loops end.
TEST_P(CompleteDownloadTest, PackageEqualsTheSource) {
  const size_t size = GetParam();
  ASSERT_TRUE(Serve(size));
  Begin(TestOptions());
  ExpectExactPackage();
  EXPECT_EQ(services_.RequestsTo(kInfoPath).size(), 1u);
  const std::vector<std::string> ranges = RangesOf(services_.RequestsTo(PackageRequestPath()));
  if (size == 0) {
    // Only the range test asks; four empty segments end at once without a request.
    EXPECT_EQ(ranges.size(), 1u);
  }
  if (size == 10) {
    // The range test, then the segments 0..2, 2..4, 4..6 and 6..10.
    std::vector<std::string> sorted = ranges;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"bytes=0-", "bytes=0-", "bytes=2-", "bytes=4-", "bytes=6-"}));
  }
  if (size >= 100 * 1048576) {
    std::lock_guard<std::mutex> lock(window_.lock());
    ASSERT_FALSE(window_.size_texts.empty());
    for (const std::wstring& text : window_.size_texts)
      EXPECT_TRUE(text.ends_with(L"M/100.0M")) << platform::WideToUtf8(text);
    for (float fraction : window_.progress)
      EXPECT_LE(fraction, 0.8f + 1e-5f);
  }
  const std::string dir = HostPath(PackageDir());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  threads_.RunOnUi([this] { download_->Shutdown(); });
  download_ = nullptr;
  threads_.Stop();
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the package folder outlived the run";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompleteDownloadTest, ::testing::Values(0u, 10u, 1048576u, 100u * 1048576u));

TEST_F(PackageDownloadTest, DroppedSegmentsContinueFromTheirBreakPoints) {
  constexpr size_t kSize = 4 * 1048576;
  ASSERT_TRUE(Serve(kSize, {"--drop-after", "300000"}));
  Begin(TestOptions());
  ExpectExactPackage();
  EXPECT_GT(CountLogLines("HTTP download failed"), 0);
  EXPECT_EQ(CountLogLines("download failed,try another!"), 0);
  // Every segment asked again from somewhere inside its own range, never from its start again.
  const auto layout = net::SegmentLayout(kSize);
  const std::vector<std::string> ranges = RangesOf(services_.RequestsTo(PackageRequestPath()));
  for (int i = 0; i < net::kSegmentCount; ++i) {
    SCOPED_TRACE(i);
    int from_start = 0;
    int continued = 0;
    for (const std::string& range : ranges) {
      const uint64_t offset = std::stoull(range.substr(6));
      from_start += offset == layout[i].start ? 1 : 0;
      continued += offset > layout[i].start && offset < layout[i].end ? 1 : 0;
    }
    EXPECT_EQ(from_start, i == 0 ? 2 : 1);  // Segment 0 shares its start with the range test.
    EXPECT_GE(continued, 3);
  }
}

TEST_F(PackageDownloadTest, ServerWithoutRangesSwitchesToTheSingleConnectionOnce) {
  ASSERT_TRUE(Serve(1048576 + 13, {"--ignore-range"}));
  Begin(TestOptions());
  ExpectExactPackage();
  EXPECT_EQ(CountLogLines("download failed,try another!"), 1);
  EXPECT_GE(CountLogLines("HTTP download failed"), 21);
  EXPECT_EQ(CountLogLines("Other type file download successfully"), 1);
  bool switched = false;
  threads_.RunOnUi([&] { switched = download_->switched_to_single(); });
  EXPECT_TRUE(switched);
  // The segment that gave up had been retried exactly twenty times.
  int most = 0;
  threads_.RunOnUi([&] {
    for (int i = 0; i < net::kSegmentCount; ++i)
      most = std::max(most, download_->segment(i)->retry_count());
  });
  EXPECT_EQ(most, 21);
  // Segments answered 200 never report progress, so every bar update came from the single
  // connection: one after more than 1009455 new bytes, none more for the last 39 KB.
  std::lock_guard<std::mutex> lock(window_.lock());
  ASSERT_EQ(window_.progress.size(), 1u);
  EXPECT_GT(window_.progress[0], 0.8f * 1009455.0f / (1048576.0f + 13.0f));
  EXPECT_LE(window_.progress[0], 0.8f + 1e-5f);
}

TEST_F(PackageDownloadTest, UnansweredQueryIsRetriedUntilTheWindowCloses) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    bool unreachable;
  };
  const Row rows[] = {{"404", {"--info-status", "404"}, false}, {"unreachable", {}, true}};
  EXPECT_EQ(net::PackageDownload::Options().info_retry_delay_us, 1000000);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearLog();
    RecordingWindow window;
    test_support::ServicesProcess services;
    ASSERT_TRUE(services.Start(row.args));
    net::PackageDownload::Options options = TestOptions();
    options.info_prefix =
        (row.unreachable ? std::string("http://127.0.0.1:1") : services.base_url()) + kInfoPath + "?";
    auto download = base::MakeRefCounted<net::PackageDownload>(&window, options);
    base::GetThreadLoop(base::kFileThread)
        ->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download.get())));
    ASSERT_TRUE(WaitForLogLines("Query Json Failed", 3, 60));
    if (!row.unreachable) {
      EXPECT_GE(services.RequestsTo(kInfoPath).size(), 3u);
      EXPECT_EQ(services.RequestsTo(kInfoPath)[0]["query"].asString(),
                "channel=en&clientVersion=1.0.0.0000&lan=lan_en");
    }
    // Closed on the UI thread: every completion and retry that runs after this sees it.
    int after_close = 0;
    threads_.RunOnUi([&] {
      window.closing = true;
      after_close = CountLogLines("Query Json Failed");
    });
    // A retry already due runs before a task posted after it with twice the delay.
    WaitForUiTask(2 * options.info_retry_delay_us);
    EXPECT_EQ(CountLogLines("Query Json Failed"), after_close) << "retries went on after the window closed";
    std::lock_guard<std::mutex> lock(window.lock());
    EXPECT_TRUE(window.prompts.empty());
    threads_.RunOnUi([&] { download->Shutdown(); });
  }
}

TEST_F(PackageDownloadTest, RefusedAnswersEndWithTheirPrompt) {
  struct Row {
    const char* body;
    const char* prompt;
    const char* log_line;
  };
  const Row rows[] = {
      {"<html>busy</html>", "ServiceError", "request download info failed."},
      {"[0]", "ServiceError", "request download info failed."},
      {"{\"code\":12,\"data\":{}}", "ServiceError", "request download info failed, code:12"},
      {"{\"code\":0,\"data\":null}", "pstrDownloaderUp", "request download info failed and data is null."},
      {"{\"code\":0,\"data\":{}}", "ServiceError", "request download info failed and fileInfo is null."},
      {"{\"code\":0,\"data\":{\"fileInfo\":null}}", "ServiceError",
       "request download info failed and fileInfo is null."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    ClearLog();
    RecordingWindow window;
    test_support::ServicesProcess services;
    const std::string body_file = folder_ + "/answer.json";
    test_support::WriteFile(body_file, row.body);
    ASSERT_TRUE(services.Start({"--info-status", "200", "--info-body", body_file}));
    net::PackageDownload::Options options = TestOptions();
    options.info_prefix = services.base_url() + kInfoPath + "?";
    auto download = base::MakeRefCounted<net::PackageDownload>(&window, options);
    base::GetThreadLoop(base::kFileThread)
        ->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download.get())));
    threads_.RunOnUi([&] { download->StartDownload(); });
    ASSERT_TRUE(window.WaitForEnd(60));
    {
      std::lock_guard<std::mutex> lock(window.lock());
      EXPECT_EQ(window.failures, std::vector<std::string>{"Server_Error"});
      EXPECT_EQ(window.prompts, std::vector<std::string>{row.prompt});
    }
    EXPECT_EQ(CountLogLines(row.log_line), 1);
    threads_.RunOnUi([&] { download->Shutdown(); });
  }
}

// "-url:" and "-size:" name the package: the service is not asked. The package completes while a
// prompt is open and is taken up when the prompt closes.
TEST_F(PackageDownloadTest, CommandLinePackageSkipsTheServiceAndWaitsForAnOpenPrompt) {
  ASSERT_TRUE(Serve(10));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = "10";
  window_.enabled = false;
  Begin(TestOptions());
  ASSERT_TRUE(WaitForLogLines("File download successfully", 1, 60));
  threads_.RunOnUi([] {});  // The finishing step has run on the UI thread.
  {
    std::lock_guard<std::mutex> lock(window_.lock());
    EXPECT_EQ(window_.finished_steps, 0) << "the workflow moved on under an open prompt";
  }
  window_.enabled = true;
  threads_.RunOnUi([this] { download_->OnPromptClosed(); });
  ExpectExactPackage();
  EXPECT_TRUE(services_.RequestsTo(kInfoPath).empty());
  EXPECT_GE(CountLogLines("has download param."), 1);
}

// Only one of "-url:" and "-size:": the service is asked and its answer replaces both.
TEST_F(PackageDownloadTest, HalfAPackageOnTheCommandLineStillAsksTheService) {
  ASSERT_TRUE(Serve(777));
  app::GetRunSettings().package_size = "5";
  Begin(TestOptions());
  ExpectExactPackage();
  EXPECT_EQ(services_.RequestsTo(kInfoPath).size(), 1u);
  std::string url;
  std::string size;
  threads_.RunOnUi([&] {
    url = app::GetRunSettings().package_url;
    size = app::GetRunSettings().package_size;
  });
  EXPECT_TRUE(url.ends_with(std::string("/package/") + kPackageName)) << url;
  EXPECT_EQ(size, "777");
}

TEST_F(PackageDownloadTest, LengthMismatchFailsUnlessTheFileUrlModeAcceptsIt) {
  ASSERT_TRUE(Serve(1000));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = "999";
  Begin(TestOptions());
  ExpectFailure("Server_Error", "ServiceError");
  EXPECT_EQ(CountLogLines("The server returned an error, the file size is not consistent"), 1);
}

TEST_F(PackageDownloadTest, FileUrlModeTakesTheServersLength) {
  ASSERT_TRUE(Serve(1000));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = "999";
  app::GetRunSettings().file_url_mode = true;
  Begin(TestOptions());
  ExpectExactPackage();
  std::string size;
  threads_.RunOnUi([&] { size = app::GetRunSettings().package_size; });
  EXPECT_EQ(size, "1000");
}

// Each published digest is checked: a mismatch of either deletes the package and fails the run.
TEST_F(PackageDownloadTest, DigestMismatchDeletesThePackage) {
  const struct {
    const char* md5;
    const char* sha256;
  } rows[] = {{"00000000000000000000000000000000", ""}, {"", "00"}};
  ASSERT_TRUE(Serve(5000));
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.md5) + row.sha256);
    RecordingWindow window;
    app::GetRunSettings().package_url = PackageUrl();
    app::GetRunSettings().package_size = "5000";
    app::GetRunSettings().package_md5 = row.md5;
    app::GetRunSettings().package_sha256 = row.sha256;
    auto download = base::MakeRefCounted<net::PackageDownload>(&window, TestOptions());
    base::GetThreadLoop(base::kFileThread)
        ->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download.get())));
    threads_.RunOnUi([&] { download->StartDownload(); });
    ASSERT_TRUE(window.WaitForEnd());
    {
      std::lock_guard<std::mutex> lock(window.lock());
      EXPECT_EQ(window.failures, std::vector<std::string>{"Net_ERROR"});
      EXPECT_EQ(window.prompts, std::vector<std::string>{"ServiceError"});
    }
    EXPECT_FALSE(std::filesystem::exists(HostPath(PackagePath())));
    threads_.RunOnUi([&] { download->Shutdown(); });
  }
}

// A SHA-256 given with "-sha256:" (or by the service) that matches lets the package through.
TEST_F(PackageDownloadTest, MatchingSha256FinishesTheDownload) {
  ASSERT_TRUE(Serve(5000));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = "5000";
  app::GetRunSettings().package_sha256 = Sha256(package_);
  Begin(TestOptions());
  ExpectExactPackage();
}

TEST_F(PackageDownloadTest, QuittingCancelsEveryFetchAndRemovesThePackageFolder) {
  ASSERT_TRUE(Serve(8 * 1048576, {"--slow", "256"}));
  Begin(TestOptions());
  ASSERT_TRUE(window_.WaitUntil([this] { return !window_.progress.empty(); }, 120));
  threads_.RunOnUi([this] {
    download_->DownLoadingAUserQuit();
    window_.closing = true;  // The workflow sets it with the quit.
  });
  const std::string dir = HostPath(PackageDir());
  // Each segment owes 2 MiB at 256 KiB/s: an answer that ends now ends because its transfer was
  // stopped. Every package answer the server began ends, and none of them complete.
  const std::string path = PackageRequestPath();
  ASSERT_TRUE(services_.WaitForRecords([&path](const std::vector<Json::Value>& records) {
    size_t requests = 0;
    for (const Json::Value& line : records)
      requests += line["kind"].asString() == "request" && line["path"].asString() == path ? 1 : 0;
    return CountAnswerEnds(records).ended == requests;
  }));
  const AnswerEnds ends = CountAnswerEnds(services_.Records());
  EXPECT_EQ(ends.cut, ends.ended) << "a transfer went on to the end after the quit";
  EXPECT_GE(ends.ended, 5u) << "the range test and the four segments";
  {
    std::lock_guard<std::mutex> lock(window_.lock());
    EXPECT_EQ(window_.finished_steps, 0);
    EXPECT_TRUE(window_.prompts.empty());
  }
  EXPECT_TRUE(std::filesystem::exists(dir));
  threads_.RunOnUi([this] { download_->Shutdown(); });
  download_ = nullptr;
  threads_.Stop();
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the package folder outlived the quit";
}

// The single connection on its own: the whole package, the earlier file's bytes gone, progress
// with the user value, and a closing installer stops it.
TEST_F(PackageDownloadTest, SingleConnectionFetchesThePackageAndStops) {
  ASSERT_TRUE(Serve(3 * 1048576, {"--slow", "2048"}));
  const std::string target = folder_ + "/single.bin";
  const std::wstring windows_target = platform::HostToWindowsPath(target);

  struct Progress : net::CLibcurlCallback {
    virtual ~Progress() = default;
    void OnLibcurlProgress(int32_t value, double total, double received) override {
      user_value = value;
      if (total > 0)
        last_total = total;
      last_received = received;
      // The installer closes once the transfer is under way.
      if (stop_after_first_bytes && received > 0)
        stop = true;
    }
    int32_t user_value = -1;
    double last_total = 0;
    double last_received = 0;
    bool stop_after_first_bytes = false;
    std::atomic<bool> stop{false};
  };

  test_support::WriteFile(target, "left from the segments");
  {
    Progress progress;
    net::CurlFileFetcher fetcher;
    fetcher.SetCallback(&progress, 7);
    ASSERT_TRUE(fetcher.Download(PackageUrl(), windows_target, package_.size()));
    EXPECT_EQ(Sha256(test_support::ReadFile(target)), Sha256(package_));
    EXPECT_EQ(progress.user_value, 7);
    EXPECT_EQ(progress.last_total, static_cast<double>(package_.size()));
    EXPECT_EQ(progress.last_received, static_cast<double>(package_.size()));
  }
  {
    Progress progress;
    progress.stop_after_first_bytes = true;
    net::CurlFileFetcher fetcher;
    fetcher.SetCallback(&progress, 0);
    fetcher.SetStopFlag(&progress.stop);
    EXPECT_FALSE(fetcher.Download(PackageUrl(), windows_target, package_.size()));
    EXPECT_LT(progress.last_received, static_cast<double>(package_.size()));
  }
}

// Only a complete package is saved: an error page, a redirect's body, a body one byte short, a cut
// transfer and a scheme other than http(s) all fail the fallback.
TEST_F(PackageDownloadTest, SingleConnectionRefusesAnythingButTheCompletePackage) {
  const size_t kSize = 2 * 1048576;
  test_support::WriteFile(folder_ + "/local.bin", std::string(kSize, 'L'));
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string path;  // Empty: the package; "file:": the local copy through file://.
  } rows[] = {
      {"404", {}, "/package/missing.bin"},
      {"302", {"--plain-status", "302"}, ""},
      {"one byte short", {"--wrong-length"}, ""},
      {"cut off", {"--drop-after", "100000"}, ""},
      {"file scheme", {}, "file:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearLog();
    test_support::ServicesProcess services;
    package_ = test_support::RandomBytes(kSize, 5);
    test_support::WriteFile(folder_ + "/" + kPackageName, package_);
    std::vector<std::string> args = {"--package", folder_ + "/" + kPackageName};
    args.insert(args.end(), row.args.begin(), row.args.end());
    ASSERT_TRUE(services.Start(args));
    std::string url = services.base_url() + (row.path.empty() ? PackageRequestPath() : row.path);
    if (row.path == "file:")
      url = "file://" + folder_ + "/local.bin";
    net::CurlFileFetcher fetcher;
    EXPECT_FALSE(fetcher.Download(url, platform::HostToWindowsPath(folder_ + "/single.bin"), kSize));
  }
}

// A write that fails in the middle of a segment (a full disk; here a file-size limit imposed once
// the segments run) fails that attempt, and the retry starts at the last byte that reached the
// file. No digest is known ("-url:" and "-size:" only), so nothing but the break point keeps a hole
// out of the finished package.
TEST_F(PackageDownloadTest, FailedWritesResumeAtTheLastByteWritten) {
  constexpr size_t kSize = 8 * 1048576;
  ASSERT_TRUE(Serve(kSize, {"--slow", "1024"}));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = std::to_string(kSize);

  // The limit falls inside the last segment, far past where it has got to at the first display
  // update (about 300 KB into each segment).
  const auto layout = net::SegmentLayout(kSize);
  const uint64_t limit_offset = layout[3].start + 1536 * 1024;
  test_support::FileSizeLimit limit;
  struct LimitingWindow : RecordingWindow {
    void SetDownloadProgress(float fraction) override {
      RecordingWindow::SetDownloadProgress(fraction);
      if (!imposed.exchange(true)) {
        EXPECT_TRUE(limit->Impose(offset));
      }
    }
    test_support::FileSizeLimit* limit = nullptr;
    uint64_t offset = 0;
    std::atomic<bool> imposed{false};
  } window;
  window.limit = &limit;
  window.offset = limit_offset;

  net::PackageDownload::Options options = TestOptions();
  // The first failure lifts the limit before its retry is even scheduled.
  options.segment_retry_delay_us = [&limit] {
    limit.Lift();
    return int64_t{1000};
  };
  auto download = base::MakeRefCounted<net::PackageDownload>(&window, options);
  base::GetThreadLoop(base::kFileThread)
      ->PostTask(base::Bind(&net::PackageDownload::PreparePackage, base::Retained(download.get())));
  threads_.RunOnUi([&] { download->StartDownload(); });
  ASSERT_TRUE(window.WaitForEnd());
  limit.Lift();
  {
    std::lock_guard<std::mutex> lock(window.lock());
    ASSERT_EQ(window.finished_steps, 1) << "the run failed instead of resuming";
  }
  EXPECT_GE(CountLogLines("HTTP download failed"), 1) << "no write failed: the limit came too late";
  EXPECT_EQ(CountLogLines("download failed,try another!"), 0);
  EXPECT_EQ(Sha256(test_support::ReadFile(HostPath(PackagePath()))), Sha256(package_));
  // The last segment asked again from a break point at or before the limit.
  bool resumed_before_limit = false;
  for (const std::string& range : RangesOf(services_.RequestsTo(PackageRequestPath()))) {
    const uint64_t offset = std::stoull(range.substr(6));
    resumed_before_limit |= offset > layout[3].start && offset <= limit_offset;
  }
  EXPECT_TRUE(resumed_before_limit);
  threads_.RunOnUi([&] { download->Shutdown(); });
}

// Behind a real HTTPS proxy the proxy's answer to CONNECT is never taken for the server's: the
// range test, the four segments and the single connection all reach the package server through
// the tunnel, with the server's certificate verified against the machine's CA file.
TEST_F(PackageDownloadTest, HttpsProxyCarriesTheWholeDownload) {
  if (!test_support::ProxyProcess::Available())
    GTEST_SKIP() << "tinyproxy is not installed";
  const std::string host = "download.corvane.test";
  ASSERT_TRUE(test_support::MakeCertificates(folder_, host));
  constexpr size_t kSize = 1048576 + 7;
  ASSERT_TRUE(Serve(kSize, {"--cert", folder_ + "/server.pem", "--key", folder_ + "/server.key"}));
  test_support::ProxyProcess proxy;
  ASSERT_TRUE(proxy.Start());
  test_support::WriteFile(threads_.machine_root() + "/machine.ini",
                          "[network]\nmap.1 = " + host + ":443 -> 127.0.0.1:" +
                              std::to_string(services_.port()) + "\nca_file = " + folder_ + "/ca.pem\n");
  ScopedProxyEnvironment environment(proxy.url());
  const std::string url = "https://" + host + PackageRequestPath();
  app::GetRunSettings().package_url = url;
  app::GetRunSettings().package_size = std::to_string(kSize);
  Begin(TestOptions());
  ExpectExactPackage();
  EXPECT_EQ(CountLogLines("HTTP download failed"), 0);
  const std::vector<std::string> ranges = RangesOf(services_.RequestsTo(PackageRequestPath()));
  EXPECT_EQ(ranges.size(), 5u) << "the range test and four segments, each answered once";
  const std::string connected = "Established connection to host";
  auto tunnels = [&proxy, &connected] {
    const std::string log = proxy.Log();
    size_t count = 0;
    for (size_t at = log.find(connected); at != std::string::npos; at = log.find(connected, at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(tunnels(), 5u);

  const std::string target = folder_ + "/single.bin";
  net::CurlFileFetcher fetcher;
  ASSERT_TRUE(fetcher.Download(url, platform::HostToWindowsPath(target), kSize));
  EXPECT_EQ(Sha256(test_support::ReadFile(target)), Sha256(package_));
  EXPECT_EQ(tunnels(), 6u);
}

}  // namespace
}  // namespace download_test
