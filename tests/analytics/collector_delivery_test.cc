// Delivery to corvane-services' collector over loopback: what the collector decodes is what was
// tracked; records survive a collector that is down or failing, within a run and across runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "analytics/diagnostic_recorder.h"
#include "analytics/event_track.h"
#include "analytics/tracker_fixture.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "support/services_process.h"

namespace event_track {
namespace {

using test::ReadLines;
using test_support::ParseJson;
using test_support::RecordedLines;
using test_support::ServicesProcess;

constexpr int64_t kSeconds = 1772600767;  // 2026-03-04 05:06:07 UTC

// The fixture gives each test its own record file in the test directory. The collector process
// writes one JSON line per request and one per decoded record into it, and the helpers below read
// those lines back by their tag.
class CollectorDeliveryTest : public test::TrackerTest {
 protected:
  void SetUp() override {
    TrackerTest::SetUp();
    record_file_ = (dir_ / "record.jsonl").string();
  }

  // Starts the collector (on `port` when given, so that a client made earlier finds it again).
  std::unique_ptr<ServicesProcess> StartCollector(std::vector<std::string> args = {}, int port = 0) {
    // A port of zero lets the collector choose one. Passing the first collector's port to a second
    // one means a tracker whose URL was fixed when it was made reaches the new collector without
    // being rebuilt.
    if (port > 0) {
      args.push_back("--port");
      args.push_back(std::to_string(port));
    }
    auto services = std::make_unique<ServicesProcess>(record_file_);
    services->Start(args);
    return services;
  }

  // Only lines tagged "analytics" are returned. There is one per decoded record, and each holds
  // the HTTP status the collector answered together with the record itself.
  std::vector<Json::Value> AnalyticsLines() const { return RecordedLines(record_file_, "analytics"); }

  std::string record_file_;
};

TEST_F(CollectorDeliveryTest, CollectorDecodesExactlyWhatWasTracked) {
  auto collector = StartCollector();
  ASSERT_TRUE(collector->started());
  auto tracker = MakeTracker(collector->analytics_url());

  PropertiesNode common;
  common.SetString("mac_address", "00-11-22-33-44-55");
  common.SetString("$os", "windows");
  // An empty string is still sent: the check below expects "type" to be "" in the properties.
  common.SetString("type", "");
  // The event's own "action" overrides this super property, so the record ends up with
  // "Downloader_Download_Fail".
  common.SetString("action", "overridden by the event");
  tracker->RegisterSuperProperties(common);

  // The string holds every character JSON must escape, plus multi-byte UTF-8 sequences. Reading it
  // back from the collector therefore checks the encoder byte for byte.
  const std::string text =
      "tab\t lf\n cr\r quote\" backslash\\ slash/ \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
  utils::ObjectNode nested;
  nested.SetInt64("depth", 2);
  nested.SetString("name", "inner \"x\"");
  PropertiesNode properties;
  properties.SetString("action", "Downloader_Download_Fail");
  properties.SetString("text", text);
  properties.SetInt64("big", 9007199254740993);  // not representable as a double
  properties.SetInt64("negative", -42);
  properties.SetDouble("ratio", 2.5);
  properties.SetBool("flag", false);
  properties.SetStringList("list", {"a", "b\"c", ""});
  properties.SetObject("nested", nested);
  properties.SetDateTime("when", kSeconds, 7);
  // "$time" does not stay among the properties. It becomes the record's top-level "time" in
  // milliseconds: kSeconds * 1000 + 89 = 1772600767089, as checked below.
  properties.SetDateTime("$time", kSeconds, 89);
  // "$project" likewise becomes the top-level "project". The request's query string still carries
  // project=default.
  properties.SetString("$project", "corvane");
  ASSERT_TRUE(tracker->Track("corvane_downloader", properties));
  ASSERT_TRUE(tracker->Track("kova_downloader", PropertiesNode()));
  // The serialized records are copied before Flush empties the queue, so each one can be compared
  // with what the collector decoded.
  const auto sent = tracker->consumer().QueuedRecords();
  ASSERT_EQ(sent.size(), 2u);

  ASSERT_TRUE(tracker->Flush());
  const auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["status"].asInt(), 200);
    EXPECT_EQ(lines[i]["project"].asString(), "default");
    // Parsed JSON is compared rather than text, so whitespace does not matter but any changed
    // value or type does.
    EXPECT_EQ(lines[i]["record"], ParseJson(sent[i]));
  }

  const Json::Value& record = lines[0]["record"];
  EXPECT_EQ(record["distinct_id"].asString(), "machine-1");
  EXPECT_EQ(record["event"].asString(), "corvane_downloader");
  EXPECT_EQ(record["type"].asString(), "track");
  EXPECT_EQ(record["project"].asString(), "corvane");
  EXPECT_EQ(record["time"].asInt64(), 1772600767089);
  EXPECT_EQ(record["lib"]["$lib"].asString(), "cpp");
  EXPECT_EQ(record["lib"]["$lib_method"].asString(), "code");
  EXPECT_EQ(record["lib"]["$lib_version"].asString(), "0.7");
  const Json::Value& p = record["properties"];
  // Member names come back sorted. "$time" and "$project" are absent because they moved to the top
  // level, and "$lib_method" appears only under "lib".
  EXPECT_EQ(p.getMemberNames(),
            (std::vector<std::string>{"$lib", "$lib_version", "$os", "action", "big", "flag", "list",
                                      "mac_address", "negative", "nested", "ratio", "text", "type", "when"}));
  EXPECT_EQ(p["action"].asString(), "Downloader_Download_Fail");
  EXPECT_EQ(p["text"].asString(), text);
  // The type check makes sure the value was written as an integer literal. Had it passed through a
  // double, it would have been rounded.
  EXPECT_TRUE(p["big"].isInt64());
  EXPECT_EQ(p["big"].asInt64(), 9007199254740993);
  EXPECT_EQ(p["negative"].asInt64(), -42);
  EXPECT_TRUE(p["ratio"].isDouble());
  EXPECT_EQ(p["ratio"].asDouble(), 2.5);
  EXPECT_TRUE(p["flag"].isBool());
  EXPECT_FALSE(p["flag"].asBool());
  ASSERT_TRUE(p["list"].isArray());
  EXPECT_EQ(p["list"][1].asString(), "b\"c");
  EXPECT_EQ(p["nested"]["name"].asString(), "inner \"x\"");
  EXPECT_EQ(p["type"].asString(), "");
  EXPECT_TRUE(p["when"].isString());
  // Only the length is compared, against a date-time of the expected shape. The milliseconds are
  // padded to three digits, so 7 prints as 007.
  EXPECT_EQ(p["when"].asString().size(), std::string("2026-03-04 05:06:07.007").size());

  // The request itself: one POST of a batch of two to the collector's path.
  const auto requests = RecordedLines(record_file_, "request");
  // Both tracked records travel in a single POST, which the collector records as one request line.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"].asString(), "POST");
  EXPECT_EQ(requests[0]["path"].asString(), "/sa");
  EXPECT_EQ(requests[0]["query"].asString(), "project=default");
  EXPECT_EQ(requests[0]["user_agent"].asString(), "EventTrack CPP SDK 0.7");
}

TEST_F(CollectorDeliveryTest, RecordsOutliveACollectorThatIsDownOrFailing) {
  const struct {
    const char* what;
    bool down;  // otherwise answering 500
  } cases[] = {{"collector down", true}, {"collector answering 500", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts with an empty record file, so the counts below belong to this row only.
    std::filesystem::remove(record_file_);
    auto first = StartCollector(c.down ? std::vector<std::string>{}
                                       : std::vector<std::string>{"--analytics-status", "500"});
    ASSERT_TRUE(first->started());
    // The port is kept so the second collector listens where this tracker's URL already points.
    const int port = first->port();
    auto tracker = MakeTracker(first->analytics_url());
    if (c.down)
      first->Stop();
    for (int i = 0; i < 3; ++i) {
      PropertiesNode p;
      p.SetInt64("n", i);
      ASSERT_TRUE(tracker->Track("e", p));
    }
    // A failed flush leaves all three records queued, ready for the next attempt.
    EXPECT_FALSE(tracker->Flush());
    EXPECT_EQ(tracker->consumer().QueuedRecords().size(), 3u);
    if (!c.down) {
      // The failing collector saw the batch; what it answered is what kept the records.
      const auto seen = AnalyticsLines();
      // The failing collector still decoded and recorded all three records before it answered 500.
      ASSERT_EQ(seen.size(), 3u);
      EXPECT_EQ(seen[0]["status"].asInt(), 500);
    }
    first->Stop();
    // The file is cleared again so the delivered lines below come only from the second collector.
    std::filesystem::remove(record_file_);

    auto second = StartCollector({}, port);
    ASSERT_TRUE(second->started());
    // The same tracker retries. Success empties its queue, and the collector sees n = 0, 1, 2 in
    // the order they were tracked.
    EXPECT_TRUE(tracker->Flush());
    EXPECT_TRUE(tracker->consumer().QueuedRecords().empty());
    const auto delivered = AnalyticsLines();
    ASSERT_EQ(delivered.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(delivered[i]["status"].asInt(), 200);
      EXPECT_EQ(delivered[i]["record"]["properties"]["n"].asInt(), i);
    }
  }
}

// The process-wide client on a machine of its own: the staging file is named the Windows way.
class ProcessTrackerTest : public CollectorDeliveryTest {
 protected:
  // Any existing CORVANE_MACHINE value is saved so TearDown can restore it or unset it. While the
  // test runs, the variable points the client at a machine folder of its own holding machine.ini.
  void SetUp() override {
    CollectorDeliveryTest::SetUp();
    const char* machine = std::getenv("CORVANE_MACHINE");
    had_machine_ = machine != nullptr;
    if (had_machine_)
      saved_machine_ = machine;
    machine_root_ = dir_ / "machine";
    std::filesystem::create_directories(machine_root_);
    setenv("CORVANE_MACHINE", machine_root_.c_str(), 1);
    // The network section starts empty, with no host mappings and no CA file, until a test writes
    // them.
    WriteMachineIni("");
    // The installer's data folder lies under the user's profile, whose name need not be ASCII:
    // the path reaches the client in the ANSI code page (1252 here).
    const std::filesystem::path data_dir = dir_ / "Jos\xC3\xA9";
    std::filesystem::create_directories(data_dir);
    staging_file_ = data_dir / "staging_file";
    // The host path is translated to its Windows form. An empty result means there is no
    // translation, so the test stops here.
    staging_windows_path_ = platform::HostToWindowsPath(staging_file_.string());
    ASSERT_FALSE(staging_windows_path_.empty());
  }
  void TearDown() override {
    // The client is shut down while the machine settings it was made with are still in place.
    ShutdownEventTracker();
    if (had_machine_)
      setenv("CORVANE_MACHINE", saved_machine_.c_str(), 1);
    else
      unsetenv("CORVANE_MACHINE");
    CollectorDeliveryTest::TearDown();
  }

  void WriteMachineIni(const std::string& network) {
    test::WriteFile(machine_root_ / "machine.ini", "[system]\nansi_code_page = 1252\n[network]\n" + network);
  }

  // The wide Windows path is narrowed to the code page that machine.ini sets, which is the form
  // InitEventTracker takes.
  std::string StagingPath() const { return platform::WideToAnsi(staging_windows_path_); }

  std::filesystem::path machine_root_;
  std::wstring staging_windows_path_;

 private:
  bool had_machine_ = false;
  std::string saved_machine_;
};

TEST_F(ProcessTrackerTest, DistinctIdIsChecked) {
  DiagnosticRecorder diagnostics;
  // An empty distinct id is refused, and so is one of 256 characters, one past the limit of 255.
  EXPECT_FALSE(InitEventTracker(StagingPath(), test::UnreachableUrl(), "", LoginId::kNo, 200));
  EXPECT_FALSE(
      InitEventTracker(StagingPath(), test::UnreachableUrl(), std::string(256, 'i'), LoginId::kNo, 200));
  // Each refused call leaves exactly one diagnostic line, in call order.
  EXPECT_EQ(diagnostics.lines(),
            (std::vector<std::string>{"The Distinct ID is empty.",
                                      "The Distinct ID is too long, max length is 255."}));
  EXPECT_FALSE(Track("e", PropertiesNode())) << "no instance was made";
  EXPECT_FALSE(Flush());
  EXPECT_TRUE(
      InitEventTracker(StagingPath(), test::UnreachableUrl(), std::string(255, 'i'), LoginId::kNo, 200));
  EXPECT_TRUE(InitEventTracker(StagingPath(), "http://other", "second", LoginId::kNo, 200))
      << "a second call keeps the first instance";
  // The event goes out through the first instance, whose id is the 255-character string.
  EXPECT_TRUE(Track("e", PropertiesNode()));
}

TEST_F(ProcessTrackerTest, StagingFileOnAMissingDriveIsReportedNotFatal) {
  DiagnosticRecorder diagnostics;
  // Init succeeds even though the drive in the staging path does not exist. The problem only shows
  // up as diagnostics.
  ASSERT_TRUE(InitEventTracker("Q:\\Users\\data\\staging_file", test::UnreachableUrl(), "machine-1",
                               LoginId::kNo, 200));
  ASSERT_TRUE(Track("corvane_downloader", PropertiesNode()));
  EXPECT_FALSE(Flush());
  ShutdownEventTracker();
  const auto lines = diagnostics.lines();
  // Three lines appear in order. At Init the staging file is declared unusable. At Flush the send
  // to the unreachable URL fails. At shutdown the one queued record has nowhere to go and is
  // counted as lost.
  ASSERT_EQ(lines.size(), 3u);
  // Comparing rfind(prefix, 0) with 0 checks only the prefix, because the rest of the line carries
  // a system reason that can vary.
  EXPECT_EQ(lines[0].rfind("EventTrack SDK staging file 'Q:\\Users\\data\\staging_file' cannot be used: ", 0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1].rfind("EventTrack SDK send failed: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "EventTrack SDK has no staging file: 1 records lost");
}

TEST_F(ProcessTrackerTest, UnsentRecordsWaitInTheStagingFileForTheNextRun) {
  // Run 1: the collector fails every batch.
  auto failing = StartCollector({"--analytics-status", "500"});
  ASSERT_TRUE(failing->started());
  const int port = failing->port();
  // The production address, routed to the local collector by the machine's network settings.
  WriteMachineIni("map.1 = analytics.corvane.test -> 127.0.0.1:" + std::to_string(port) + "\n");
  const std::string url = "http://analytics.corvane.test/sa?project=default";

  ASSERT_TRUE(InitEventTracker(StagingPath(), url, "machine-1", LoginId::kNo, 200));
  PropertiesNode common;
  common.SetString("product", "Corvane");
  RegisterSuperProperties(common);
  for (int i = 0; i < 3; ++i) {
    PropertiesNode p;
    p.SetInt64("n", i);
    ASSERT_TRUE(Track("corvane_downloader", p));
  }
  EXPECT_FALSE(Flush());
  ASSERT_EQ(AnalyticsLines().size(), 3u) << "the batch reached the collector through the host mapping";
  failing->Stop();
  // Shutdown writes the three unsent records to the staging file, each with the "product" super
  // property already merged in.
  ShutdownEventTracker();
  EXPECT_FALSE(Track("corvane_downloader", PropertiesNode())) << "no client after shutdown";

  const auto staged = ReadLines(staging_file_);
  ASSERT_EQ(staged.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Json::Value record = ParseJson(staged[i]);
    EXPECT_EQ(record["properties"]["n"].asInt(), i);
    EXPECT_EQ(record["properties"]["product"].asString(), "Corvane");
  }
  // Damage the file the way an interrupted or foreign writer might; a torn line that still looks
  // like a record must not make the collector refuse every batch it travels in.
  test::WriteFile(staging_file_, "not a record\n" + staged[0] + "\n{\"cut\":\n{\"event\":\"torn}\n" +
                                     staged[1] + "\n" + staged[2] + "\r\n");
  // The recorder is created before the second Init so that the report about the dropped line is
  // captured.
  DiagnosticRecorder diagnostics;

  // Run 2: a healthy collector; the new client sends the staged records before anything else.
  std::filesystem::remove(record_file_);
  auto healthy = StartCollector({}, port);
  ASSERT_TRUE(healthy->started());
  // The new client reads the staging file and queues its three valid records ahead of the event
  // tracked next.
  ASSERT_TRUE(InitEventTracker(StagingPath(), url, "machine-1", LoginId::kNo, 200));
  PropertiesNode p;
  p.SetInt64("n", 3);
  ASSERT_TRUE(Track("corvane_downloader", p));
  EXPECT_TRUE(Flush());
  // Only the cut-short line that starts like a record is reported. The other two damaged lines are
  // dropped without a diagnostic.
  EXPECT_EQ(diagnostics.lines(),
            std::vector<std::string>{
                "EventTrack SDK dropped a staged record that is not valid JSON: {\"event\":\"torn}"});
  const auto delivered = AnalyticsLines();
  // Three staged records plus the new one arrive as n = 0..3 in order, each accepted with status
  // 200.
  ASSERT_EQ(delivered.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(delivered[i]["status"].asInt(), 200);
    EXPECT_EQ(delivered[i]["record"]["properties"]["n"].asInt(), i);
  }
  ShutdownEventTracker();
  // Shutdown leaves the staging file in place but empty, since every record was delivered.
  EXPECT_EQ(test::ReadFile(staging_file_), "") << "nothing left to stage";
}

// Events reported from several threads while the client shuts down: each one is either in the
// staging file or refused with false, never reported queued and then lost.
TEST_F(ProcessTrackerTest, TrackRacingTheShutdownIsSavedOrRefused) {
  // A bound of 100000 keeps the queue from evicting anything, so any gap between the accepted and
  // staged counts would be a loss at shutdown.
  ASSERT_TRUE(InitEventTracker(StagingPath(), test::UnreachableUrl(), "machine-1", LoginId::kNo, 100000));
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&accepted] {
      for (int i = 0; i < kEach; ++i) {
        if (Track("corvane_downloader", PropertiesNode()))
          ++accepted;
      }
    });
  }
  // Shut down while the threads are still reporting.
  while (accepted.load() < kThreads)
    std::this_thread::yield();
  ShutdownEventTracker();
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_LT(accepted.load(), kThreads * kEach) << "the shutdown came after every event";
  // Every event Track accepted is in the staging file, and no refused one is. The URL is
  // unreachable, so nothing left the queue by being sent.
  EXPECT_EQ(ReadLines(staging_file_).size(), static_cast<size_t>(accepted.load()));
}

TEST_F(ProcessTrackerTest, CollectorCertificateAndNameAreVerified) {
  const std::string cert = (dir_ / "collector.pem").string();
  const std::string key = (dir_ / "collector.key").string();
  // This makes a self-signed certificate whose subject and subjectAltName are both the mapped test
  // host, using the openssl command through std::system.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "
      "/CN=analytics.corvane.test -addext "
      "subjectAltName=DNS:analytics.corvane.test -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto collector = StartCollector({"--cert", cert, "--key", key});
  ASSERT_TRUE(collector->started());
  // One collector serves every row. Only machine.ini and the client change between rows.
  const std::string port = std::to_string(collector->port());

  const struct {
    const char* what;
    const char* host;
    bool trust_certificate;
    bool delivered;
    const char* reason;  // in libcurl's words, part of the failure line
  } cases[] = {
      {"trusted certificate for the host", "analytics.corvane.test", true, true, nullptr},
      {"certificate nobody vouches for", "analytics.corvane.test", false, false, "certificate"},
      {"trusted certificate for another host", "other.corvane.test", true, false, "name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The collector keeps its record file open: count what this row adds.
    const size_t recorded_before = AnalyticsLines().size();
    // The staging file is removed so the staged count at the end reflects only this row's single
    // record.
    std::filesystem::remove(staging_file_);
    // The row's host is mapped to the collector, and the certificate is named as the CA file only
    // when the row trusts it.
    WriteMachineIni(std::string("map.1 = ") + c.host + " -> 127.0.0.1:" + port + "\n" +
                    (c.trust_certificate ? "ca_file = " + cert + "\n" : std::string()));
    ASSERT_TRUE(InitEventTracker(StagingPath(), std::string("https://") + c.host + "/sa?project=default",
                                 "machine-1", LoginId::kNo, 200));
    ASSERT_TRUE(Track("corvane_downloader", PropertiesNode()));
    // The recorder is created after Track, so only the Flush failure line is captured.
    DiagnosticRecorder diagnostics;
    EXPECT_EQ(Flush(), c.delivered);
    if (c.reason) {
      ASSERT_EQ(diagnostics.lines().size(), 1u);
      // The reason must appear in the failure line: "certificate" when nothing vouches for it, and
      // "name" when the certificate's name does not match the host.
      EXPECT_NE(diagnostics.lines()[0].find(c.reason), std::string::npos) << diagnostics.lines()[0];
    }
    EXPECT_EQ(AnalyticsLines().size() - recorded_before, c.delivered ? 1u : 0u);
    ShutdownEventTracker();
    // A delivered record leaves nothing to stage. A refused one is written to the staging file at
    // shutdown.
    EXPECT_EQ(ReadLines(staging_file_).size(), c.delivered ? 0u : 1u);
  }
}

}  // namespace
}  // namespace event_track
