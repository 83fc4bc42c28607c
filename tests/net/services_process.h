// Test support: runs tools/corvane-services as a child process on a free loopback port, reads its
// "port: N" line and stops it with SIGTERM. The record file lives in a temporary folder owned by
// the object.
#ifndef TESTS_NET_SERVICES_PROCESS_H_
#define TESTS_NET_SERVICES_PROCESS_H_

#include <string>
#include <vector>

#include <json/value.h>

namespace net_test {

class ServicesProcess {
 public:
  ServicesProcess();
  ~ServicesProcess();
  ServicesProcess(const ServicesProcess&) = delete;
  ServicesProcess& operator=(const ServicesProcess&) = delete;

  // Starts the services with `args` plus --port 0 and --record. False (with a test failure
  // message) when the program is missing or does not report its port within 20 s.
  bool Start(const std::vector<std::string>& args);
  // SIGTERM, then waits; returns the exit status (-1 when it did not end by itself).
  int Stop();

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& folder() const { return folder_; }
  // Every line of the record file so far.
  std::vector<Json::Value> Records() const;
  // The request lines whose path is `path`.
  std::vector<Json::Value> RequestsTo(const std::string& path) const;

  // The program's path: $CORVANE_BUILD_DIR/tools/corvane-services/corvane-services.
  static std::string ProgramPath();

 private:
  std::string folder_;
  int pid_ = -1;
  int port_ = 0;
};

// A temporary folder removed with the object.
std::string MakeTempFolder();
void RemoveFolder(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// `size` bytes of a fixed pseudo-random sequence.
std::string RandomBytes(size_t size, unsigned seed = 7);

}  // namespace net_test

#endif  // TESTS_NET_SERVICES_PROCESS_H_
