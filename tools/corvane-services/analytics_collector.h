// The analytics collector: POST /sa?project=.. with the client's form body. Each batch is decoded
// (URL-decoding, Base64, gunzip, JSON) and every record is written to the record file as
// {"kind":"analytics","project":..,"status":..,"record":{..}}; a body that does not decode is
// answered 400 and recorded as {"kind":"analytics_error","error":..}.
#ifndef TOOLS_CORVANE_SERVICES_ANALYTICS_COLLECTOR_H_
#define TOOLS_CORVANE_SERVICES_ANALYTICS_COLLECTOR_H_

#include <httplib.h>

#include "request_recorder.h"
#include "services_options.h"

namespace services {

class AnalyticsCollector {
 public:
  AnalyticsCollector(const ServicesOptions& options, RequestRecorder* recorder);

  // The body is read through the content reader: the library's own form parsing refuses form
  // bodies over 8 KiB, and a batch of thirty records may be larger.
  void Handle(const httplib::Request& request,
              httplib::Response& response,
              const httplib::ContentReader& reader);

 private:
  const ServicesOptions& options_;  // Not owned; outlives this.
  RequestRecorder* recorder_;       // Not owned; outlives this.
};

}  // namespace services

#endif  // TOOLS_CORVANE_SERVICES_ANALYTICS_COLLECTOR_H_
