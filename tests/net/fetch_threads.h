// Test support: the two loops the fetch engine needs, each on its own thread ("ui_thread" with a
// UI loop, "io_thread" with an IO loop), entered in the loop table, plus a machine root of its
// own in a temporary folder (CORVANE_MACHINE) so that no test touches the user's machine.
#ifndef TESTS_NET_FETCH_THREADS_H_
#define TESTS_NET_FETCH_THREADS_H_

#include <functional>
#include <memory>
#include <string>

#include "base/thread.h"

namespace net_test {

class FetchThreads {
 public:
  FetchThreads();
  ~FetchThreads();

  // Runs `work` on the UI thread and waits for it (60 s watchdog, then a test failure).
  void RunOnUi(std::function<void()> work);
  // Stops the "io_thread" (waiting for running transfers, as the engine promises).
  void StopIo();

  // Writes machine.ini's [network] section (map lines and ca_file) into a new machine root and
  // makes it the current one.
  void UseNetwork(const std::string& network_lines);

  // The host path `host_path` as the installer names it (Windows form through the drive map).
  static std::wstring WindowsPath(const std::string& host_path);

 private:
  std::string machine_folder_;
  base::Thread ui_{"ui_thread"};
  base::Thread io_{"io_thread"};
};

}  // namespace net_test

#endif  // TESTS_NET_FETCH_THREADS_H_
