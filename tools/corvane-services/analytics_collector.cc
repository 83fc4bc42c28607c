/*
 * Reads a POST body in pieces, decodes it into a list of records with DecodeBatch, and writes one
 * JSON line per record to the shared RequestRecorder. A body that is too large or does not decode
 * gives a single error line and a 400 answer with the reason as text. Otherwise each record is
 * stamped with the project query parameter and the configured analytics status, which is also sent
 * as the response code.
 */
#include "analytics_collector.h"

#include "batch_decoder.h"

namespace services {

namespace {
// A batch holds at most thirty records; anything near this size is not our client.
constexpr size_t kMaxBody = 16 * 1024 * 1024;
}  // namespace

AnalyticsCollector::AnalyticsCollector(const ServicesOptions& options, RequestRecorder* recorder)
    : options_(options), recorder_(recorder) {}

void AnalyticsCollector::Handle(const httplib::Request& request,
                                httplib::Response& response,
                                const httplib::ContentReader& reader) {
  std::string body;
  bool too_large = false;
  reader([&](const char* data, size_t length) {
    // Returning false stops the reader once the total would pass 16 MiB; what was read so far is
    // never decoded.
    if (body.size() + length > kMaxBody) {
      too_large = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  Json::Value records;
  std::string error = too_large ? "body larger than 16 MiB" : std::string();
  if (too_large || !DecodeBatch(body, &records, &error)) {
    Json::Value line(Json::objectValue);
    line["kind"] = "analytics_error";
    line["error"] = error;
    recorder_->Write(line);
    response.status = 400;
    response.set_content(error + "\n", "text/plain");
    return;
  }
  const std::string project = request.get_param_value("project");
  for (const Json::Value& record : records) {
    Json::Value line(Json::objectValue);
    line["kind"] = "analytics";
    line["project"] = project;
    line["status"] = options_.analytics_status;
    line["record"] = record;
    recorder_->Write(line);
  }
  // The JSON body is {"code":0} only for a configured status of 200; any other status gets
  // {"code":1}.
  response.status = options_.analytics_status;
  response.set_content(options_.analytics_status == 200 ? "{\"code\":0}" : "{\"code\":1}",
                       "application/json");
}

}  // namespace services
