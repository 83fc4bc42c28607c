#include "net/fetch_threads.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "base/thread_loops.h"
#include "base/waitable_event.h"
#include "net/services_process.h"
#include "platform/path_translation.h"

namespace net_test {

namespace {
int g_machine_count = 0;
}

FetchThreads::FetchThreads() {
  machine_folder_ = MakeTempFolder();
  setenv("CORVANE_MACHINE", (machine_folder_ + "/machine0").c_str(), 1);
  base::Thread::Options ui_options;
  ui_options.type = base::MessageLoop::Type::kUI;
  EXPECT_TRUE(ui_.StartWithOptions(ui_options));
  base::Thread::Options io_options;
  io_options.type = base::MessageLoop::Type::kIO;
  EXPECT_TRUE(io_.StartWithOptions(io_options));
  base::SetThreadLoop(base::kUiThread, ui_.message_loop());
  base::SetThreadLoop(base::kIoThread, io_.message_loop());
}

FetchThreads::~FetchThreads() {
  io_.Stop();
  ui_.Stop();
  base::SetThreadLoop(base::kUiThread, nullptr);
  base::SetThreadLoop(base::kIoThread, nullptr);
  RemoveFolder(machine_folder_);
}

void FetchThreads::RunOnUi(std::function<void()> work) {
  // Shared: Signal() may still be touching the event when the wait below has already returned.
  auto done = std::make_shared<base::WaitableEvent>();
  ui_.message_loop()->PostTask(base::BindLambda([&work, done] {
    work();
    done->Signal();
  }));
  if (!done->TimedWait(60 * 1000 * 1000)) {
    ADD_FAILURE() << "the UI thread did not run the work within 60 s";
    std::abort();  // The work refers to the caller's stack: it must not run later.
  }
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
