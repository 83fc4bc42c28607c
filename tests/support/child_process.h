// A program run by a test as a child process: spawned with its arguments, optionally with its
// standard output on a pipe the test reads, and ended with SIGTERM (SIGKILL when it does not end)
// when the object goes.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H_
#define TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts argv[0] with `argv`. With `read_output` its standard output goes to a pipe that
  // ReadLine() reads. False (and `error`) when it cannot be started.
  bool Spawn(const std::vector<std::string>& argv, bool read_output, std::string* error);
  // The first line the child prints (without its line end), waiting at most `deadline_ms`.
  // False when the child printed no whole line in time or closed its output.
  bool ReadLine(int deadline_ms, std::string* line);
  // Whether the child is still running (reaps it when it has ended).
  bool Running();
  // SIGTERM, then waits (SIGKILL after 20 s); the exit status, or -1 when it did not exit by
  // itself or was not running.
  int Stop();

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// A loopback TCP port that was free a moment ago, for servers that must be told their port.
int FreeLoopbackPort();
// Waits until 127.0.0.1:`port` accepts a connection or `deadline_ms` passes.
bool WaitForListener(int port, int deadline_ms);
// The path of a program on PATH or in the usual system folders ("" when absent).
std::string FindProgram(const std::string& name);

}  // namespace test_support

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H_
