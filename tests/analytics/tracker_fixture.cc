/*
 * Gives each TrackerTest a temporary folder of its own and builds the StagedConsumer and
 * EventTracker that tests drive, with small file helpers for checking what they wrote. SetUp must
 * run first: it picks the folder and the staging file path that MakeConsumer hands to every
 * consumer. MakeTracker goes through MakeConsumer, so every object a test builds shares that one
 * staging file. TearDown deletes the folder and everything in it.
 */
#include "analytics/tracker_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace event_track::test {

std::string UnreachableUrl() {
  // Port 1 (tcpmux) is privileged and unused on the test machines: the connection is refused.
  return "http://127.0.0.1:1/sa?project=default";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// Opened in binary mode, so a '\r' before a newline stays in the line; a last line without a
// newline is still returned.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

void TrackerTest::SetUp() {
  std::random_device random;
  // Two random draws are joined to make the folder name; staging_file_ is only a path, and no file
  // is created here.
  dir_ = std::filesystem::temp_directory_path() /
         ("corvane-analytics-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(dir_);
  staging_file_ = dir_ / "staging_file";
}

void TrackerTest::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::unique_ptr<StagedConsumer> TrackerTest::MakeConsumer(const std::string& url,
                                                          size_t max_records,
                                                          BatchSender::Route route) {
  return std::make_unique<StagedConsumer>(staging_file_.string(),
                                          std::make_unique<BatchSender>(url, std::move(route)), max_records);
}

std::unique_ptr<EventTracker> TrackerTest::MakeTracker(const std::string& url,
                                                       size_t max_records,
                                                       LoginId login_id,
                                                       const std::string& distinct_id) {
  return std::make_unique<EventTracker>(distinct_id, login_id, MakeConsumer(url, max_records));
}

}  // namespace event_track::test
