/*
 * Owns the UI and IO loop threads for the fetch tests and a temporary folder that holds machine
 * roots. Construction points the machine-root variable at machine0 and starts both loops;
 * destruction stops IO before UI, clears both loop-table entries, then removes the folder.
 * UseNetwork switches the variable to a fresh numbered root on each call.
 */
#include "net/fetch_threads.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <gtest/gtest.h>

#include "base/thread_loops.h"
#include "net/test_loops.h"
#include "platform/path_translation.h"
#include "support/services_process.h"
#include "support/test_files.h"

namespace net_test {

using test_support::MakeTempFolder;
using test_support::RemoveFolder;
using test_support::WriteFile;

namespace {
// Process-wide, so root numbers keep rising across instances and tests.
int g_machine_count = 0;
}

FetchThreads::FetchThreads() {
  machine_folder_ = MakeTempFolder();
  setenv("CORVANE_MACHINE", (machine_folder_ + "/machine0").c_str(), 1);
  StartUiAndIoLoops(&ui_, &io_);
}

FetchThreads::~FetchThreads() {
  io_.Stop();
  ui_.Stop();
  // Cleared only after both loops have stopped, so no lookup through the table returns a stopped
  // loop.
  base::SetThreadLoop(base::kUiThread, nullptr);
  base::SetThreadLoop(base::kIoThread, nullptr);
  RemoveFolder(machine_folder_);
}

void FetchThreads::RunOnUi(std::function<void()> work) {
  RunOnUiAndWait(&ui_, std::move(work));
}

void FetchThreads::StopIo() {
  io_.Stop();
}

void FetchThreads::UseNetwork(const std::string& network_lines) {
  // A new root per call: the machine configuration is cached per root and file time.
  const std::string root = machine_folder_ + "/machine" + std::to_string(++g_machine_count);
  std::filesystem::create_directories(root);
  WriteFile(root + "/machine.ini", "[network]\n" + network_lines);
  setenv("CORVANE_MACHINE", root.c_str(), 1);
}

std::wstring FetchThreads::WindowsPath(const std::string& host_path) {
  return platform::HostToWindowsPath(host_path);
}

}  // namespace net_test
