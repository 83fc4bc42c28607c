/*
 * Starts helper programs for tests and stops them. ChildProcess keeps the child's pid and, when
 * asked for, the read end of a pipe on the child's standard output. Spawn sets both, ReadLine
 * reads from the pipe, Running reaps without blocking, and Stop closes the pipe, sends SIGTERM and
 * then SIGKILL, and reaps; the destructor calls Stop. Free functions pick a loopback port, wait
 * for a listener on it, and search PATH for a program.
 */
#include "support/child_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Passed to posix_spawn so each child inherits this process's environment.
extern char** environ;

namespace test_support {

namespace {

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

ChildProcess::~ChildProcess() {
  Stop();
}

bool ChildProcess::Spawn(const std::vector<std::string>& args, bool read_output, std::string* error) {
  // argv needs non-const char pointers, so a local copy supplies them and outlives the posix_spawn
  // call.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2] = {-1, -1};
  if (read_output && pipe(out) != 0) {
    *error = "pipe failed";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (read_output) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
  }
  // posix_spawn takes argv[0] as a path and does not search PATH, so callers pass a full path, for
  // example one from FindProgram.
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end; otherwise the pipe would never report end of file after the
  // child exits.
  if (read_output)
    close(out[1]);
  if (spawned != 0) {
    // -1 marks "no child", which Running and Stop check before using waitpid or kill.
    pid_ = -1;
    if (read_output)
      close(out[0]);
    *error = "cannot start " + args[0];
    return false;
  }
  // Stays -1 when read_output is false, so ReadLine then returns false at once.
  output_ = out[0];
  return true;
}

// The deadline covers the whole line: a 100 ms deadline with 60 ms spent leaves at most 40 ms for
// the next poll. A timeout or end of file returns false, with any partial line left in *line.
bool ChildProcess::ReadLine(int deadline_ms, std::string* line) {
  line->clear();
  if (output_ < 0)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  // Byte by byte, so nothing after the line end is taken from the pipe.
  while (true) {
    pollfd fd = {output_, POLLIN, 0};
    const int left = MillisecondsLeft(deadline);
    if (left <= 0 || poll(&fd, 1, left) <= 0)
      return false;
    char c = 0;
    if (read(output_, &c, 1) != 1)
      return false;
    // The newline is not stored; a preceding '\r' is kept.
    if (c == '\n')
      return true;
    line->push_back(c);
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0)
    return false;
  int status = 0;
  // WNOHANG returns pid_ only once the child has exited, reaping it; an error from waitpid also
  // counts as running.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

// Returns the exit code only for a normal exit, including a child that handles SIGTERM by exiting.
// It returns -1 with no child, on death by signal, or when SIGKILL was needed.
int ChildProcess::Stop() {
  if (output_ >= 0) {
    close(output_);
    output_ = -1;
  }
  if (pid_ <= 0)
    return -1;
  kill(pid_, SIGTERM);
  // A child that ignores SIGTERM must not hang the test run: wait in short steps, then kill.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t done = 0;
  // Polls every 5 ms for up to 20 seconds.
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && MillisecondsLeft(deadline) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (done == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding port 0 lets the kernel choose a port; closing the socket frees it again, so nothing
// reserves it for the caller. Returns 0 on failure.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return 0;
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool WaitForListener(int port, int deadline_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  while (MillisecondsLeft(deadline) > 0) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    // A successful connect means something is listening; each try uses a fresh socket.
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    if (connected)
      return true;
    // The server gives no other sign of readiness; a refused connect costs nothing to repeat.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // The fixed folders come after PATH, so entries in PATH win.
  std::string folders = std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin";
  std::istringstream in(folders);
  std::string folder;
  while (std::getline(in, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    // Empty entries are skipped; the first executable candidate is returned.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  // An empty string means no folder held an executable of that name.
  return std::string();
}

}  // namespace test_support
