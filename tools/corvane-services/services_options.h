// The command line of corvane-services: which package to serve, where to record, which faults to
// inject. Parsed once in main() before the server starts; read-only afterwards, so every handler
// thread may read it without a lock.
#ifndef TOOLS_CORVANE_SERVICES_SERVICES_OPTIONS_H_
#define TOOLS_CORVANE_SERVICES_SERVICES_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace services {

struct ServicesOptions {
  int port = 0;              // 0: the system picks a free port, printed as "port: N".
  std::string package_path;  // --package: the file served at /package/<name>.
  std::string package_version = "1.0.0.0";
  std::string record_path;  // --record: one JSON line per request and analytics record.
  std::string cert_path;    // --cert/--key: serve HTTPS instead of HTTP.
  std::string key_path;

  // Faults of the package server.
  bool ignore_range = false;       // answer 200 with the whole file even when Range is asked.
  int64_t drop_after = -1;         // close the connection after this many body bytes (-1: never).
  int64_t drop_every = 1;          // ...on every Nth package request only.
  bool wrong_length = false;       // announce and send one byte less than owed.
  int64_t slow_kbps = 0;           // pace package bodies to this many KiB per second (0: full speed).
  bool wrong_range_start = false;  // 206 answers start one byte after the asked offset.
  int plain_status = 200;          // the status of package requests without Range.

  // Faults of the download-information service and the analytics collector.
  int info_status = 200;
  std::string info_body_path;  // serve this file verbatim as the information answer.
  int analytics_status = 200;
};

// Parses argv[1..argc). On a bad switch returns false and fills `error` with a one-line reason.
bool ParseServicesOptions(const std::vector<std::string>& args, ServicesOptions* options, std::string* error);

// The usage text printed with --help and after a bad switch.
const char* ServicesUsage();

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_SERVICES_OPTIONS_H_
