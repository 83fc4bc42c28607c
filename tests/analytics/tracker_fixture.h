// Builds event trackers and consumers for tests, in a temporary folder of their own.
#ifndef TESTS_ANALYTICS_TRACKER_FIXTURE_H_
#define TESTS_ANALYTICS_TRACKER_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/event_tracker.h"
#include "analytics/staged_consumer.h"

namespace event_track::test {

// An address nothing listens on: posts fail at once with "connection refused".
std::string UnreachableUrl();

// Reads a whole file (empty when missing).
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);
std::vector<std::string> ReadLines(const std::filesystem::path& path);

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<StagedConsumer> MakeConsumer(const std::string& url,
                                               size_t max_records,
                                               BatchSender::Route route = {});
  std::unique_ptr<EventTracker> MakeTracker(const std::string& url,
                                            size_t max_records = 200,
                                            LoginId login_id = LoginId::kNo,
                                            const std::string& distinct_id = "machine-1");

  std::filesystem::path dir_;
  std::filesystem::path staging_file_;
};

}  // namespace event_track::test

#endif  // TESTS_ANALYTICS_TRACKER_FIXTURE_H_
