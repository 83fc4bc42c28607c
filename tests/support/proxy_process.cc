/*
 * Runs tinyproxy for one test. Start picks a loopback port and writes a configuration naming that
 * port and a log file, both in the object's temporary folder. It then spawns the proxy in the
 * foreground and waits until the port accepts connections. The destructor stops the proxy and
 * removes the folder.
 */
#include "support/proxy_process.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace test_support {

namespace {

constexpr int kStartDeadlineMs = 30000;

}  // namespace

ProxyProcess::ProxyProcess() : folder_(MakeTempFolder()) {}

ProxyProcess::~ProxyProcess() {
  // Stopped before the folder is removed, since the proxy writes its log into it.
  process_.Stop();
  RemoveFolder(folder_);
}

bool ProxyProcess::Available() {
  return !FindProgram("tinyproxy").empty();
}

bool ProxyProcess::Start() {
  port_ = FreeLoopbackPort();
  const std::string config = folder_ + "/tinyproxy.conf";
  WriteFile(config, "Port " + std::to_string(port_) +
                        "\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nAllow 127.0.0.1\nLogLevel Info\n"
                        "LogFile \"" +
                        folder_ + "/tinyproxy.log\"\n");
  std::string error;
  // -d: stay in the foreground, so that the object owns the process it stops.
  if (!process_.Spawn({FindProgram("tinyproxy"), "-d", "-c", config}, false, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  if (!WaitForListener(port_, kStartDeadlineMs)) {
    ADD_FAILURE() << "tinyproxy does not listen on port " << port_ << ":\n" << Log();
    return false;
  }
  return true;
}

std::string ProxyProcess::Log() const {
  return ReadFile(folder_ + "/tinyproxy.log");
}

}  // namespace test_support
