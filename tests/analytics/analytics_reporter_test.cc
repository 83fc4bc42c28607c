// The installer's reporter over the event client: a report before the start takes the registered
// settings, an unsent record waits in the staging file with the common properties, and nothing is
// reported once the reporter has stopped.
#include "analytics/analytics_reporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "services_process.h"
#include "tracker_fixture.h"

namespace event_track {
namespace {

class AnalyticsReporterTest : public test::TrackerTest {
 protected:
  void SetUp() override {
    test::TrackerTest::SetUp();
    if (const char* machine = std::getenv("CORVANE_MACHINE"))
      saved_machine_ = machine;
    std::filesystem::create_directories(dir_ / "machine");
    setenv("CORVANE_MACHINE", (dir_ / "machine").c_str(), 1);
    test::WriteFile(dir_ / "machine" / "machine.ini", "[system]\nansi_code_page = 1252\n");
    AnalyticsReporter::Get().ResetForTesting();
  }
  void TearDown() override {
    AnalyticsReporter::Get().ResetForTesting();
    if (saved_machine_.empty())
      unsetenv("CORVANE_MACHINE");
    else
      setenv("CORVANE_MACHINE", saved_machine_.c_str(), 1);
    test::TrackerTest::TearDown();
  }

  AnalyticsReporter::Settings Settings() const {
    AnalyticsReporter::Settings settings;
    settings.staging_file = platform::WideToAnsi(platform::HostToWindowsPath(staging_file_.string()));
    settings.server_url = test::UnreachableUrl();
    settings.distinct_id = "machine-1";
    settings.common_properties = {{"product", "Corvane"}, {"type", "upgrade"}};
    return settings;
  }

  std::string saved_machine_;
};

TEST_F(AnalyticsReporterTest, ReportsWaitInTheStagingFileAndStopEndsReporting) {
  AnalyticsReporter& reporter = AnalyticsReporter::Get();
  // Nothing to start the client with: the report is refused.
  EXPECT_FALSE(reporter.ReportEvent(kDownloaderEvent, {{kActionKey, "Downloader_Exit"}}));

  // A report before Start takes the registered settings; the service is unreachable.
  reporter.SetSettingsSource([this] { return Settings(); });
  EXPECT_FALSE(
      reporter.ReportEvent(kDownloaderEvent, {{kActionKey, "Downloader_Exit"}, {"exit_reason", "CPU"}}));
  EXPECT_TRUE(reporter.started());
  reporter.Stop();
  EXPECT_FALSE(reporter.started());

  const std::vector<std::string> staged = test::ReadLines(staging_file_);
  ASSERT_EQ(staged.size(), 1u);
  const Json::Value record = test::ParseJson(staged[0]);
  EXPECT_EQ(record["event"].asString(), kDownloaderEvent);
  EXPECT_EQ(record["properties"]["exit_reason"].asString(), "CPU");
  EXPECT_EQ(record["properties"]["product"].asString(), "Corvane");
  EXPECT_EQ(record["properties"]["type"].asString(), "upgrade");

  // Stopped stays stopped: no client is made again and nothing more is staged.
  EXPECT_FALSE(reporter.ReportEvent(kInstallFinishedEvent, {{kActionKey, "Downloader_Install_Finish"}}));
  EXPECT_FALSE(reporter.started());
  EXPECT_EQ(test::ReadLines(staging_file_).size(), 1u);
}

}  // namespace
}  // namespace event_track
