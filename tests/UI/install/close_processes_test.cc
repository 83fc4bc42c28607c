// Closing the product's programs before extraction: only those running from the product's bin
// folder, with the closing tool chosen by bitness and by the earlier installation's folder.
#include <gtest/gtest.h>

#include <memory>

#include "UI/close_product_processes.h"
#include "UI/install/install_fixture.h"
#include "platform/process.h"

namespace install_test {
namespace {

class CloseProcessesTest : public InstallTest {
 protected:
  // Installs the product's test program at `path` and launches it from there, so the same
  // executable runs from different folders; the path is quoted because it may contain spaces.
  std::unique_ptr<platform::Process> Start(const std::wstring& path) {
    InstallProgram("bin/Corvane.exe", path);
    auto process = platform::Process::Launch(L"\"" + path + L"\"", {});
    EXPECT_TRUE(process);
    return process;
  }
};

TEST_F(CloseProcessesTest, ClosesTheProductFromItsBinFolderOnly) {
  struct Case {
    const char* what;
    std::wstring tool;  // Where the closing tool lies.
    std::wstring tool_base;
    bool os_is_64bit;
    bool closes;
  };
  const std::wstring previous = L"C:\\Old\\Corvane";
  // In the last case only a 32-bit tool exists while the system is reported as 64-bit, so nothing
  // is closed.
  const Case cases[] = {
      {"64-bit tool", std::wstring(kInstallDir) + L"\\bin\\rwex64.exe", kInstallDir, true, true},
      {"32-bit tool", std::wstring(kInstallDir) + L"\\bin\\rwex32.exe", kInstallDir, false, true},
      {"the earlier installation's tool", previous + L"\\bin\\rwex64.exe", previous, true, true},
      {"no tool for this bitness", std::wstring(kInstallDir) + L"\\bin\\rwex32.exe", kInstallDir, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs the fixture's teardown and setup again so each case starts from the fixture's initial
    // state.
    TearDown();
    SetUp();
    // The same rwex64 program is copied to the case's path and name, so only its location and file
    // name decide whether the closer finds it.
    InstallProgram("bin/rwex64.exe", c.tool);
    auto product = Start(std::wstring(kInstallDir) + L"\\bin\\Corvane.exe");
    // A program of the same name outside the bin folder, which has to keep running in every case.
    auto elsewhere = Start(L"C:\\Elsewhere\\Corvane.exe");
    ASSERT_TRUE(product && elsewhere);

    install::ProcessCloser closer;
    closer.product_name = L"Corvane";
    closer.tool_base = c.tool_base;
    closer.os_is_64bit = c.os_is_64bit;
    install::CloseProductProcesses(closer);

    // A case expected to close waits up to ten seconds for the exit; a case expected not to close
    // checks at once that the program still runs.
    EXPECT_EQ(product->Wait(c.closes ? 10000 : 0),
              c.closes ? platform::Process::WaitResult::kExited : platform::Process::WaitResult::kTimedOut);
    EXPECT_EQ(elsewhere->Wait(0), platform::Process::WaitResult::kTimedOut)
        << "a program of the same name elsewhere";
    // The line is expected even in the case where no matching tool exists.
    EXPECT_TRUE(Logged("kill process"));
    // Both programs are ended whatever the outcome, so the next case starts with none of them
    // running.
    product->Terminate();
    elsewhere->Terminate();
    product->Wait(10000);
    elsewhere->Wait(10000);
  }
}

}  // namespace
}  // namespace install_test
