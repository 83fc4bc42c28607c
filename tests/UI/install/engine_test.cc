// The engine installation and the finishing steps: the engine installer's exit codes with their
// prompts and events, the version record, the 7-Zip tool's removal, the permission step by Windows
// version and the firewall rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/install/install_fixture.h"
#include "UI/package_install.h"
#include "app/config_file.h"
#include "base/ref_counted.h"
#include "platform/file_system.h"
#include "platform/firewall_rules.h"
#include "platform/text_encoding.h"
#include "sysutil/os_version.h"

namespace install_test {
namespace {

// The engine installer under the install folder, and the 7-Zip tool in the data folder that a
// successful run removes.
const std::wstring kEngine = std::wstring(kInstallDir) + L"\\engine\\engine7.exe";
const std::wstring kTool = std::wstring(kDataDir) + L"\\7za.exe";

class EngineTest : public InstallTest {
 protected:
  void InstallEngine() {
    // Runs InstallEngine with default options on this thread and calls Shutdown on the run once it
    // returns.
    auto run = base::MakeRefCounted<install::PackageInstall>(&window_, install::PackageInstall::Options());
    run->InstallEngine();
    LogLines();
    run->Shutdown();
  }

  // The engine installer of the package, ending with `exit_code`; a 7-Zip tool left by the extraction.
  void Prepare(int exit_code) {
    InstallProgram("engine/engine7.exe", kEngine);
    // The package's engine installer ends with the code written in exit_code.txt beside it.
    WriteHostFile(Host(std::wstring(kInstallDir) + L"\\engine\\exit_code.txt"), std::to_string(exit_code));
    WriteHostFile(Host(kTool), "tool");
  }
};

TEST_F(EngineTest, ExitCodes) {
  // The window calls of a completed installation, in order; a 0 exit and a missing engine
  // installer both end this way.
  const std::vector<std::string> finished = {"finish-report", "analytics-down", "install-finished",
                                             "progress:1.0", "installed"};
  struct Case {
    int exit_code;  // -2: no engine installer in the package.
    std::vector<std::string> calls;
    const char* logged;
  };
  // 109 runs to completion with a reboot call in between; 101, 103 and 104 each stop with their
  // own prompt; any other failing code, such as 42, gets the Fileoccupied prompt.
  const Case cases[] = {
      {0, finished, "install engine success."},
      {109,
       {"fail:109", "finish-report", "analytics-down", "reboot", "install-finished", "progress:1.0",
        "installed"},
       nullptr},
      {101, {"fail:101", "prompt:Fileoccupied"}, "install engine failed.exit code is:101"},
      {103, {"fail:103", "prompt:Authority"}, "install engine failed.exit code is:103"},
      {104, {"fail:104", "prompt:Graphics"}, "install engine failed.exit code is:104"},
      {42, {"fail:42", "prompt:Fileoccupied"}, "install engine failed.exit code is:42"},
      {-2, finished, "engine not exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit_code);
    TearDown();
    SetUp();
    // With no engine installer, the tool and an extracted program are written directly so the
    // remaining steps still have files to act on.
    if (c.exit_code == -2) {
      WriteHostFile(Host(kTool), "tool");
      WriteHostFile(Host(std::wstring(kInstallDir) + L"\\bin\\Corvane.exe"), "extracted");
    } else {
      Prepare(c.exit_code);
    }
    InstallEngine();

    EXPECT_EQ(window_.calls, c.calls);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    // Success is judged by the last window call, so 109 counts as a success and every prompt case
    // as a failure.
    const bool success = c.calls.back() == "installed";
    // The command line is checked for every case that has an installer; only the -2 case is
    // exempt.
    EXPECT_TRUE(Logged("install engine cmd:\"" + platform::WideToAnsi(kEngine) +
                       " \" -silent -installpath:\"C:\\Program Files\\Kova\" -debug") ||
                c.exit_code == -2);
    // After a success the engine installer and the 7-Zip tool are gone and the version recorded.
    EXPECT_EQ(platform::PathExists(kEngine), !success);
    EXPECT_EQ(platform::PathExists(kTool), !success);
    EXPECT_EQ(app::CConfigFile::Get().Read("setting", "version", std::wstring(kDataDir) + L"\\conf.ini"),
              success ? "1.0.0.1234" : "");
    // The engine's own ini file is checked only for the two exit codes that complete the
    // installation.
    if (c.exit_code == 0 || c.exit_code == 109) {
      EXPECT_EQ(ReadHostFile(DriveC() + "/Program Files/Kova/engine.ini"), "[engine]\r\nversion=7\r\n");
    }
    // The firewall rule for the product's executable exists exactly when the installation
    // completed.
    platform::FirewallRule rule;
    EXPECT_EQ(platform::FirewallRules().Find(L"Corvane.exe", &rule) == platform::FirewallRules::Result::kOk,
              success);
    if (success) {
      EXPECT_EQ(rule.application_name(), L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");
      EXPECT_TRUE(Logged("Ensure File Security Successful"));
    }
  }
}

TEST_F(EngineTest, OlderThanWindowsSevenKeepsTheFolderPermissions) {
  // Two versions older than Windows 7, the second with a service pack line, supplied through the
  // machine ini.
  for (const char* version : {"6.0.6000", "6.0.6002\nservice_pack = Service Pack 2"}) {
    SCOPED_TRACE(version);
    TearDown();
    SetUp();
    WriteMachineIni(std::string("[system]\nversion = ") + version + "\n");
    // The OS version is cached, so the cache is reset after the ini is rewritten; otherwise the
    // earlier version would be read.
    sysutil::ResetOsVersionCacheForTesting();
    const sysutil::OsVersionCode code = sysutil::GetOsVersionCode();
    ASSERT_LT(code, sysutil::kOsWin7);
    Prepare(0);
    // The permission step is skipped with an "OSVersion low" line, yet the installation still ends
    // with "installed".
    InstallEngine();
    EXPECT_TRUE(Logged("OSVersion low:" + std::to_string(code)));
    EXPECT_FALSE(Logged("Ensure File Security Successful"));
    EXPECT_EQ(window_.calls.back(), "installed");
  }
}

}  // namespace
}  // namespace install_test
