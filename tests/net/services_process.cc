/*
 * Helpers for temporary files and seeded random bytes, plus a wrapper around the services child
 * process. Start spawns the program with its stdout redirected into a file in the object's own
 * folder and polls that file for the port line, watching for an early exit. Stop sends SIGTERM and
 * turns to SIGKILL after 20 s. Records and RequestsTo re-read the whole record file the child
 * writes, one JSON object per line, on every call.
 */
#include "net/services_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <json/reader.h>

extern char** environ;

namespace net_test {

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-net-XXXXXX").string();
  // mkdtemp replaces the six X's in place; on failure the result is empty, which RemoveFolder then
  // skips.
  if (!mkdtemp(pattern.data()))
    return std::string();
  return pattern;
}

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  // An empty path is skipped so it never reaches remove_all; removal errors are discarded.
  if (!path.empty())
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // No error is reported; a failed open writes nothing.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as empty, which the port polling in Start depends on before the child has
  // written anything.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same size and seed always give the same bytes; each byte is the low 8 bits of one mt19937
// output.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(generator() & 0xff);
  return bytes;
}

std::string ServicesProcess::ProgramPath() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  // When the variable is unset the path is relative to the working directory: "./tools/...".
  return std::string(build ? build : ".") + "/tools/corvane-services/corvane-services";
}

ServicesProcess::ServicesProcess() : folder_(MakeTempFolder()) {}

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
  const std::string out_path = folder_ + "/stdout.txt";
  // --port 0 lets the child choose a free port; the record file lives in folder_, so it goes with
  // the object.
  std::vector<std::string> all = {program, "--port", "0", "--record", folder_ + "/record.jsonl"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings in `all`, which stay alive until posix_spawn has returned.
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child is opened onto stdout.txt, truncated for each start; stderr is left
  // as it is.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return false;
  }
  pid_ = pid;
  // Generous: the machine is shared; the line comes within milliseconds normally.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out = ReadFile(out_path);
    // Requires the "port: " prefix and a newline, so a line still being written, such as "port:
    // 41", is not read early. atoi starts at offset 6 and stops at the newline; a value of 0 or
    // text gives 0 and Start returns false.
    if (out.rfind("port: ", 0) == 0 && out.find('\n') != std::string::npos) {
      port_ = std::atoi(out.c_str() + 6);
      return port_ > 0;
    }
    int status = 0;
    // The child exited before reporting; it is reaped here and pid_ reset, so a later Stop returns
    // -1 at once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      ADD_FAILURE() << "corvane-services ended before reporting its port";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "corvane-services did not report its port";
  return false;
}

// Returns -1 when no child is running, when it died by a signal, or when it had to be killed after
// 20 s; otherwise its exit code.
int ServicesProcess::Stop() {
  if (pid_ < 0)
    return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Json::Value> ServicesProcess::Records() const {
  std::vector<Json::Value> lines;
  std::istringstream in(ReadFile(folder_ + "/record.jsonl"));
  std::string line;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  while (std::getline(in, line)) {
    Json::Value value;
    std::string error;
    // A line that does not parse adds a test failure and is skipped, so the remaining lines still
    // count.
    if (reader->parse(line.data(), line.data() + line.size(), &value, &error))
      lines.push_back(value);
    else
      ADD_FAILURE() << "record line is not JSON: " << line;
  }
  return lines;
}

std::vector<Json::Value> ServicesProcess::RequestsTo(const std::string& path) const {
  std::vector<Json::Value> found;
  for (const Json::Value& line : Records()) {
    // The path must match exactly; a query string is recorded apart and does not take part.
    if (line["kind"].asString() == "request" && line["path"].asString() == path)
      found.push_back(line);
  }
  return found;
}

}  // namespace net_test
