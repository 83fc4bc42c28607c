/*
 * Runs the services executable as a child process for one test, reads the port it prints on the
 * first line of its standard output, and ends it with SIGTERM. A failed start is kept as text in
 * error_ and leaves port_ at zero, so callers check started(). Stop() does nothing once pid_ is
 * -1, so the destructor may call it after a failed start or an explicit Stop. The free functions
 * read a JSON-lines record file and keep the objects whose "kind" matches.
 */
#include "analytics/services_process.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace event_track::test {

namespace {

// Generous: the services start in milliseconds, but a loaded build machine may be slow.
constexpr int kStartDeadlineMs = 30000;

}  // namespace

std::string ServicesProcess::ExecutablePath() {
  // When the variable is unset, the path is relative to the directory the test runs in.
  const char* build_dir = std::getenv("CORVANE_BUILD_DIR");
  return std::string(build_dir ? build_dir : ".") + "/tools/corvane-services/corvane-services";
}

ServicesProcess::ServicesProcess(const std::string& record_file, const std::vector<std::string>& extra_args) {
  std::vector<std::string> args = {ExecutablePath(), "--port", "0", "--record", record_file};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char*> argv;
  // The argv pointers point into args, which is not changed again, so they stay valid through
  // posix_spawn.
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    error_ = "pipe failed";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its own copy of the write end. Otherwise read would never see end of file
  // after the child exits, and a child that died would be noticed only at the deadline.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    error_ = "cannot start " + args[0];
    return;
  }
  // Read up to the first line end with a deadline, so that a service that never prints fails the
  // test instead of hanging it.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartDeadlineMs);
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd = {out[0], POLLIN, 0};
    // A timeout, a poll error or a spent deadline ends the loop with whatever text has arrived,
    // and the port check below then reports that text.
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
      break;
    char buffer[256];
    const ssize_t got = read(out[0], buffer, sizeof(buffer));
    if (got <= 0)
      break;
    line.append(buffer, static_cast<size_t>(got));
  }
  // The rest of standard output is not read; the services print nothing more of note, and the
  // pipe's buffer is far larger than anything they might.
  close(out[0]);
  const std::string prefix = "port: ";
  // For "port: 43125\n", atoi stops at the line end and gives 43125. Any other first line leaves
  // port_ at zero.
  if (line.compare(0, prefix.size(), prefix) == 0)
    port_ = std::atoi(line.c_str() + prefix.size());
  if (port_ <= 0) {
    error_ = "corvane-services printed no port: '" + line + "'";
    // The child is stopped even though it printed no port, so it does not outlive the test.
    Stop();
  }
}

ServicesProcess::~ServicesProcess() {
  Stop();
}

std::string ServicesProcess::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/sa?project=default";
}

void ServicesProcess::Stop() {
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Blocks until the child exits and reaps it, so it does not linger as a zombie.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<Json::Value> RecordedLines(const std::string& record_file, const std::string& kind) {
  std::vector<Json::Value> lines;
  std::ifstream in(record_file);
  std::string line;
  while (std::getline(in, line)) {
    // A line that does not parse adds a test failure and comes back as a null value. isObject
    // rejects that value, so the loop skips the line.
    Json::Value value = ParseJson(line);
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

}  // namespace event_track::test
