/*
 * Answers the download-information request in one of two ways. If Open read an --info-body file,
 * that text is sent verbatim with --info-status; otherwise each request gets a compact JSON answer
 * built in Handle. Open must run before Handle, because body_ and fixed_body_ are set only there
 * and are only read afterwards. A null package gives a null fileInfo.
 */
#include "info_service.h"

#include <json/writer.h>
#include <fstream>
#include <iterator>

namespace services {

InfoService::InfoService(const ServicesOptions& options, PackageServer* package, bool tls)
    : options_(options), package_(package), tls_(tls) {}

bool InfoService::Open(std::string* error) {
  // Without --info-body, fixed_body_ stays false and every answer is built per request.
  if (options_.info_body_path.empty())
    return true;
  std::ifstream in(options_.info_body_path, std::ios::binary);
  if (!in) {
    *error = "cannot read --info-body " + options_.info_body_path;
    return false;
  }
  body_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fixed_body_ = true;
  return true;
}

void InfoService::Handle(const httplib::Request& request, httplib::Response& response) {
  // A fixed body skips the parameter check and the fault branch below.
  if (fixed_body_) {
    response.status = options_.info_status;
    response.set_content(body_, "application/json");
    return;
  }
  // The parameter check runs before the injected status, so a request that lacks a parameter still
  // gets 400 under --info-status.
  for (const char* name : {"channel", "clientVersion", "lan"}) {
    if (!request.has_param(name)) {
      response.status = 400;
      response.set_content(std::string("missing query parameter ") + name + "\n", "text/plain");
      return;
    }
  }
  if (options_.info_status != 200) {
    response.status = options_.info_status;
    response.set_content("information service fault injected\n", "text/plain");
    return;
  }
  Json::Value answer(Json::objectValue);
  answer["code"] = 0;
  answer["msg"] = "ok";
  Json::Value data(Json::objectValue);
  if (package_) {
    std::string host = request.get_header_value("Host");
    if (host.empty())
      host = request.local_addr + ":" + std::to_string(request.local_port);
    Json::Value file(Json::objectValue);
    file["url"] = std::string(tls_ ? "https://" : "http://") + host + "/package/" + package_->name();
    file["size"] = Json::UInt64(package_->size());
    // Md5 hashes the file on the first call, so the first answer may be slow, and it yields "" if
    // the read fails.
    file["md5"] = package_->Md5();
    file["version"] = options_.package_version;
    data["fileInfo"] = file;
  } else {
    data["fileInfo"] = Json::Value(Json::nullValue);
  }
  data["lan"] = request.get_param_value("lan");
  answer["data"] = data;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  response.status = 200;
  response.set_content(Json::writeString(builder, answer), "application/json");
}

}  // namespace services
