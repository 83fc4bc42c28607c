// The package server: serves one file at /package/<file name> with plain GET (200, whole file) and
// with "Range: bytes=N-" or "bytes=N-M" (206, Content-Range, Content-Length of the rest), streamed
// from the disk in 64 KiB pieces so a package of any size costs the same memory. Faults
// (ignore Range, drop the connection, short length, a shifted range, another status for plain
// GETs, slow pace) come from ServicesOptions. The end of every answer body is recorded.
#ifndef TOOLS_CORVANE_SERVICES_PACKAGE_SERVER_H_
#define TOOLS_CORVANE_SERVICES_PACKAGE_SERVER_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <httplib.h>

#include "request_recorder.h"
#include "services_options.h"

namespace services {

class PackageServer {
 public:
  // `recorder` is not owned and outlives this.
  PackageServer(const ServicesOptions& options, RequestRecorder* recorder);
  ~PackageServer();
  PackageServer(const PackageServer&) = delete;
  PackageServer& operator=(const PackageServer&) = delete;

  // Opens the package. False (with `error`) when it cannot be read.
  bool Open(std::string* error);

  const std::string& name() const { return name_; }
  uint64_t size() const { return size_; }
  // The lower-case hexadecimal MD5 of the package, computed on first use and kept.
  std::string Md5();

  void Handle(const httplib::Request& request, httplib::Response& response);

 private:
  // Streams `length` bytes of the package from `offset`, applying the drop and pace faults, and
  // records how the body ended under `range` (the request's Range header or "").
  void Stream(httplib::Response& response,
              uint64_t offset,
              uint64_t length,
              bool drop,
              const std::string& range);
  // Answers a plain GET with --plain-status: a redirect to the package itself or a short page.
  void AnswerPlainStatus(const httplib::Request& request, httplib::Response& response);

  const ServicesOptions& options_;  // Not owned; outlives this.
  RequestRecorder* recorder_;       // Not owned; outlives this.
  std::string name_;
  uint64_t size_ = 0;
  int fd_ = -1;
  std::atomic<int64_t> request_count_{0};
  std::mutex md5_mutex_;
  std::string md5_;
};

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_PACKAGE_SERVER_H_
