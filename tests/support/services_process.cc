/*
 * Runs corvane-services for one test and reads back what it records. Start spawns the program with
 * its output piped, takes the port from its first printed line, and stops the program when no port
 * comes. Stop clears the port before ending the process. Records re-reads the whole record file on
 * each call, one JSON value per line; RequestsTo and WaitForRecords build on it, so each sees
 * every line written so far. RecordedLines reads any record file without an object, and ParseJson
 * turns a failed parse into a test failure and a null value.
 */
#include "support/services_process.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <json/reader.h>

#include "support/test_files.h"

namespace test_support {

namespace {

// Generous: the services start in milliseconds, but a loaded build machine may be slow.
constexpr int kStartDeadlineMs = 30000;

}  // namespace

std::string ServicesProcess::ProgramPath() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  return std::string(build ? build : ".") + "/tools/corvane-services/corvane-services";
}

ServicesProcess::ServicesProcess(std::string record_file)
    : folder_(MakeTempFolder()), record_file_(std::move(record_file)) {
  // An empty name puts the record file in the object's own folder, which the destructor removes
  // along with it.
  if (record_file_.empty())
    record_file_ = folder_ + "/record.jsonl";
}

ServicesProcess::~ServicesProcess() {
  Stop();
  RemoveFolder(folder_);
}

bool ServicesProcess::Start(const std::vector<std::string>& args) {
  const std::string program = ProgramPath();
  if (access(program.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "corvane-services not built at " << program;
    return false;
  }
  // Port 0 leaves the choice to the program, which reports the port it took on its first line of
  // output; `args` come after, so a --port among them is the later one.
  std::vector<std::string> all = {program, "--port", "0", "--record", record_file_};
  all.insert(all.end(), args.begin(), args.end());
  std::string error;
  if (!process_.Spawn(all, true, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  std::string line;
  const bool printed = process_.ReadLine(kStartDeadlineMs, &line);
  const std::string prefix = "port: ";
  // For example "port: 41234" gives 41234. Any other first line, or no line in time, leaves port_
  // at 0 on a fresh object, and the check below then fails.
  if (printed && line.compare(0, prefix.size(), prefix) == 0)
    port_ = std::atoi(line.c_str() + prefix.size());
  if (port_ <= 0) {
    ADD_FAILURE() << "corvane-services printed no port: '" << line << "'";
    process_.Stop();
    return false;
  }
  return true;
}

int ServicesProcess::Stop() {
  port_ = 0;
  return process_.Stop();
}

std::vector<Json::Value> ServicesProcess::Records() const {
  std::vector<Json::Value> lines;
  std::istringstream in(ReadFile(record_file_));
  std::string line;
  while (std::getline(in, line))
    lines.push_back(ParseJson(line));
  return lines;
}

std::vector<Json::Value> ServicesProcess::RequestsTo(const std::string& path) const {
  std::vector<Json::Value> found;
  for (const Json::Value& line : Records()) {
    if (line["kind"].asString() == "request" && line["path"].asString() == path)
      found.push_back(line);
  }
  return found;
}

bool ServicesProcess::WaitForRecords(const std::function<bool(const std::vector<Json::Value>&)>& done,
                                     int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // `done` is checked before the deadline, so a condition that already holds returns true even
  // with `seconds` 0.
  while (!done(Records())) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    // The services give no other sign than the line they append; reading a small file again
    // costs little.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<Json::Value> RecordedLines(const std::string& record_file, const std::string& kind) {
  std::vector<Json::Value> lines;
  std::ifstream in(record_file);
  std::string line;
  while (std::getline(in, line)) {
    Json::Value value = ParseJson(line);
    // A line that failed to parse comes back as a null value and is dropped by the object check.
    if (value.isObject() && value["kind"].asString() == kind)
      lines.push_back(value);
  }
  return lines;
}

Json::Value ParseJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string error;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &error)) {
    ADD_FAILURE() << "not JSON (" << error << "): " << text;
    return Json::Value();
  }
  return value;
}

}  // namespace test_support
