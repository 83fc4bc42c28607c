// The download against the local services over loopback: the information query and its failures,
// the range test, four segments resumed from their break points, the single connection after the
// 21st failure, the digest check, a package that completes under an open prompt, and quitting.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/run_settings.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "download/download_test_window.h"
#include "net/download/curl_file_fetcher.h"
#include "net/download/package_download.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "support/services_process.h"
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountLogLines("Query Json Failed") < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(CountLogLines("Query Json Failed"), 3);
    if (!row.unreachable) {
      EXPECT_GE(services.RequestsTo(kInfoPath).size(), 3u);
      EXPECT_EQ(services.RequestsTo(kInfoPath)[0]["query"].asString(),
                "channel=en&clientVersion=1.0.0.0000&lan=lan_en");
    }
    window.closing = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // A retry already due may still ask.
    const int after_close = CountLogLines("Query Json Failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CountLogLines("File download successfully") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(CountLogLines("File download successfully"), 1);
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

TEST_F(PackageDownloadTest, DigestMismatchDeletesThePackage) {
  ASSERT_TRUE(Serve(5000));
  app::GetRunSettings().package_url = PackageUrl();
  app::GetRunSettings().package_size = "5000";
  app::GetRunSettings().package_md5 = "00000000000000000000000000000000";
  Begin(TestOptions());
  ExpectFailure("Net_ERROR", "ServiceError");
  EXPECT_FALSE(std::filesystem::exists(HostPath(PackagePath())));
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
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const size_t requests = services_.RequestsTo(PackageRequestPath()).size();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(services_.RequestsTo(PackageRequestPath()).size(), requests);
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

// The single connection on its own: what it refuses and how it ends.
TEST_F(PackageDownloadTest, SingleConnectionRefusesErrorsAndStops) {
  ASSERT_TRUE(Serve(3 * 1048576, {"--slow", "512"}));
  const std::string target = folder_ + "/single.bin";
  const std::wstring windows_target = platform::HostToWindowsPath(target);

  struct Progress : net::CLibcurlCallback {
    virtual ~Progress() = default;
    void OnLibcurlProgress(int32_t value, double total, double received) override {
      user_value = value;
      if (total > 0)
        last_total = total;
      last_received = received;
    }
    int32_t user_value = -1;
    double last_total = 0;
    double last_received = 0;
  };

  // An error page is not the package.
  test_support::WriteFile(target, "left from the segments");
  {
    net::CurlFileFetcher fetcher;
    EXPECT_FALSE(fetcher.Download(services_.base_url() + "/package/missing.bin", windows_target));
  }
  // A closing installer stops the transfer.
  {
    std::atomic<bool> stop{false};
    net::CurlFileFetcher fetcher;
    fetcher.SetStopFlag(&stop);
    std::thread closer([&stop] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      stop = true;
    });
    EXPECT_FALSE(fetcher.Download(PackageUrl(), windows_target));
    closer.join();
  }
  // The whole package, the earlier file's bytes gone, progress with the user value.
  {
    Progress progress;
    net::CurlFileFetcher fetcher;
    fetcher.SetCallback(&progress, 7);
    ASSERT_TRUE(fetcher.Download(PackageUrl(), windows_target));
    EXPECT_EQ(Sha256(test_support::ReadFile(target)), Sha256(package_));
    EXPECT_EQ(progress.user_value, 7);
    EXPECT_EQ(progress.last_total, static_cast<double>(package_.size()));
    EXPECT_EQ(progress.last_received, static_cast<double>(package_.size()));
  }
}

TEST_F(PackageDownloadTest, SingleConnectionCutOffFails) {
  ASSERT_TRUE(Serve(2 * 1048576, {"--drop-after", "100000"}));
  net::CurlFileFetcher fetcher;
  EXPECT_FALSE(fetcher.Download(PackageUrl(), platform::HostToWindowsPath(folder_ + "/cut.bin")));
}

}  // namespace
}  // namespace download_test
