// The download-information service: GET /downloder/2.0/infoV2?channel=..&clientVersion=..&lan=..
// answers {"code":0,"data":{"fileInfo":{"url","size","md5","version"},"lan":..}} for the served
// package. The package address is built from the Host the client asked for, so a client that
// routes a production host name here gets an address under the same name back.
#ifndef TOOLS_CORVANE_SERVICES_INFO_SERVICE_H_
#define TOOLS_CORVANE_SERVICES_INFO_SERVICE_H_

#include <string>

#include <httplib.h>

#include "package_server.h"
#include "services_options.h"

namespace services {

class InfoService {
 public:
  // `package` may be null when no package is served; fileInfo is then null.
  InfoService(const ServicesOptions& options, PackageServer* package, bool tls);

  // Reads --info-body. False (with `error`) when the file cannot be read.
  bool Open(std::string* error);

  void Handle(const httplib::Request& request, httplib::Response& response);

 private:
  const ServicesOptions& options_;  // Not owned; outlives this.
  PackageServer* package_;          // Not owned; may be null.
  bool tls_;
  bool fixed_body_ = false;
  std::string body_;
};

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_INFO_SERVICE_H_
