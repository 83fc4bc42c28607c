/*
 * Makes one private machine root per process on first use, points CORVANE_MACHINE at it,
 * initializes the platform machine there and deletes the folder at exit. It also writes host
 * files, retries socket calls a signal interrupts, and aborts for FUZZ_CHECK.
 */
#include "fuzz/fuzz_support.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/machine.h"

namespace fuzz {

namespace {

std::string g_root;

void RemoveMachineRoot() {
  std::error_code ec;
  // The error_code overload keeps a failed removal at exit from throwing.
  std::filesystem::remove_all(g_root, ec);
}

}  // namespace

const std::string& MachineRoot() {
  // An empty root means none exists yet, so later calls reuse the first folder.
  if (g_root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
    if (!mkdtemp(pattern.data()))
      Fail(__FILE__, __LINE__, "a temporary machine root can be made");
    g_root = pattern;
    setenv("CORVANE_MACHINE", g_root.c_str(), 1);
    std::string error;
    if (!platform::InitializeMachine(g_root, &error)) {
      std::fprintf(stderr, "machine root: %s\n", error.c_str());
      Fail(__FILE__, __LINE__, "InitializeMachine");
    }
    // Registered once, only after initialization succeeded.
    std::atexit(&RemoveMachineRoot);
  }
  return g_root;
}

void WriteHostFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ssize_t Receive(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, size, 0);
    if (n >= 0 || errno != EINTR)
      return n;
  }
}

bool SendAll(int fd, std::string_view data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // With MSG_NOSIGNAL, a peer that hung up gives an error return instead of SIGPIPE.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    // A zero return also counts as failure, so the loop cannot spin without progress.
    if (n <= 0)
      return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string ReceiveAll(int fd) {
  std::string received;
  char buffer[4096];
  ssize_t n;
  // Stops at 0 (peer closed) or at an error such as a receive time-out, keeping what arrived.
  while ((n = Receive(fd, buffer, sizeof(buffer))) > 0)
    received.append(buffer, static_cast<size_t>(n));
  return received;
}

void Fail(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace fuzz
