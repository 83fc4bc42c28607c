// corvane-services: the local download-information service, package server and analytics
// collector in one process on 127.0.0.1, for the demo and the tests. See README.md for the
// switches and the record format.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "analytics_collector.h"
#include "info_service.h"
#include "package_server.h"
#include "request_recorder.h"
#include "services_options.h"

namespace {

Json::Value RequestLine(const httplib::Request& request) {
  Json::Value line(Json::objectValue);
  line["kind"] = "request";
  line["method"] = request.method;
  line["path"] = request.path;
  size_t mark = request.target.find('?');
  line["query"] = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
  line["range"] = request.has_header("Range") ? Json::Value(request.get_header_value("Range"))
                                              : Json::Value(Json::nullValue);
  line["user_agent"] = request.get_header_value("User-Agent");
  Json::Value headers(Json::objectValue);
  for (const auto& [name, value] : request.headers) {
    // The library adds the socket's addresses as pseudo headers; they were never sent.
    if (name != "LOCAL_ADDR" && name != "LOCAL_PORT" && name != "REMOTE_ADDR" && name != "REMOTE_PORT")
      headers[name] = value;
  }
  line["headers"] = headers;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(services::ServicesUsage(), stdout);
      return 0;
    }
  }
  services::ServicesOptions options;
  std::string error;
  if (!services::ParseServicesOptions(args, &options, &error)) {
    std::fprintf(stderr, "corvane-services: %s\n%s", error.c_str(), services::ServicesUsage());
    return 2;
  }

  services::RequestRecorder recorder;
  if (!recorder.Open(options.record_path)) {
    std::fprintf(stderr, "corvane-services: cannot open --record %s\n", options.record_path.c_str());
    return 1;
  }
  std::unique_ptr<services::PackageServer> package;
  if (!options.package_path.empty()) {
    package = std::make_unique<services::PackageServer>(options, &recorder);
    if (!package->Open(&error)) {
      std::fprintf(stderr, "corvane-services: %s\n", error.c_str());
      return 1;
    }
  }
  const bool tls = !options.cert_path.empty();
  services::InfoService info(options, package.get(), tls);
  if (!info.Open(&error)) {
    std::fprintf(stderr, "corvane-services: %s\n", error.c_str());
    return 1;
  }
  services::AnalyticsCollector collector(options, &recorder);

  // SIGTERM and SIGINT are taken by one waiting thread instead of a handler: stopping the server
  // is not something a signal handler may do. They are blocked before the server starts its
  // threads, which inherit the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A client that goes away mid-body must not end the process.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<httplib::Server> server;
  if (tls) {
    server = std::make_unique<httplib::SSLServer>(options.cert_path.c_str(), options.key_path.c_str());
    if (!server->is_valid()) {
      std::fprintf(stderr, "corvane-services: cannot load --cert %s / --key %s\n", options.cert_path.c_str(),
                   options.key_path.c_str());
      return 1;
    }
  } else {
    server = std::make_unique<httplib::Server>();
  }

  server->set_pre_routing_handler([&recorder](const httplib::Request& request, httplib::Response&) {
    recorder.Write(RequestLine(request));
    return httplib::Server::HandlerResponse::Unhandled;
  });
  if (package) {
    server->Get(R"(/package/([^/]+))",
                [&package](const httplib::Request& request, httplib::Response& response) {
                  package->Handle(request, response);
                });
  }
  server->Get("/downloder/2.0/infoV2", [&info](const httplib::Request& request, httplib::Response& response) {
    info.Handle(request, response);
  });
  server->Post("/sa", [&collector](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
    collector.Handle(request, response, reader);
  });

  int port = options.port;
  if (port == 0) {
    port = server->bind_to_any_port("127.0.0.1");
  } else if (!server->bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "corvane-services: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }
  std::printf("port: %d\n", port);
  std::fflush(stdout);

  std::thread([&server, stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    // A stop before the server has entered its accept loop would be lost: wait for it to run.
    while (!server->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->stop();
  }).detach();

  bool ok = server->listen_after_bind();
  return ok ? 0 : 1;
}
