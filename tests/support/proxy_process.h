// A real HTTP proxy for one test: Debian's tinyproxy, run in the foreground on a free loopback
// port with a private configuration (loopback clients only, every CONNECT port allowed) and its
// log in a temporary folder owned by the object.
#ifndef TESTS_SUPPORT_PROXY_PROCESS_H_
#define TESTS_SUPPORT_PROXY_PROCESS_H_

#include <string>

#include "support/child_process.h"

namespace test_support {

class ProxyProcess {
 public:
  ProxyProcess();
  ~ProxyProcess();
  ProxyProcess(const ProxyProcess&) = delete;
  ProxyProcess& operator=(const ProxyProcess&) = delete;

  // Whether tinyproxy is installed (the test is skipped otherwise).
  static bool Available();
  // Starts the proxy and waits until it accepts connections; false with a test failure otherwise.
  bool Start();

  // http://127.0.0.1:<port>
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The proxy's log so far (one line per connection and CONNECT it handled).
  std::string Log() const;

 private:
  std::string folder_;
  ChildProcess process_;
  int port_ = 0;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_PROXY_PROCESS_H_
