// The product's programs as the installer and the user meet them: the product records its start,
// the loader starts the product, the uninstaller removes what the installation wrote.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/autorun.h"
#include "UI/desktop_shortcut.h"
#include "UI/install/install_fixture.h"
#include "UI/install_registry.h"
#include "platform/file_system.h"
#include "platform/firewall_rules.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/registry_value.h"
#include "platform/shell_folders.h"
#include "sysutil/firewall_util.h"
#include "sysutil/os_version.h"
#include "sysutil/process_util.h"
#include "sysutil/registry_operations.h"

namespace install_test {
namespace {

// The trailing backslash lets program names be appended directly.
const std::wstring kBin = std::wstring(kInstallDir) + L"\\bin\\";

class ProductProgramsTest : public InstallTest {
 protected:
  // The programs record what they do in the machine's product.txt; it is read back through its
  // host path.
  std::string ProductState() { return ReadHostFile(platform::MachineStatePath("product.txt")); }
};

TEST_F(ProductProgramsTest, TheLoaderStartsTheProductWhichRecordsItsStart) {
  InstallProgram("bin/Corvane.exe", kBin + L"Corvane.exe");
  InstallProgram("bin/tamberloader.exe", kBin + L"tamberloader.exe");
  // Zero seconds makes the product end at once, so both the loader's run and the direct launch
  // finish within their 30000 ms waits; the variable is cleared after both.
  setenv("CORVANE_PRODUCT_SECONDS", "0", 1);
  int exit_code = -1;
  ASSERT_TRUE(sysutil::RunProcess(L"\"" + kBin + L"tamberloader.exe\"", 30000, &exit_code, nullptr, nullptr));
  EXPECT_EQ(exit_code, 0);
  // The product ends at once with no time to run; its record shows how it was started.
  auto product = platform::Process::Launch(L"\"" + kBin + L"Corvane.exe\"", {});
  ASSERT_TRUE(product);
  EXPECT_EQ(product->Wait(30000), platform::Process::WaitResult::kExited);
  unsetenv("CORVANE_PRODUCT_SECONDS");
  const std::string state = ProductState();
  // Records are tab-separated: program, event, then details; the direct launch shows an empty
  // args= field followed by cwd=.
  EXPECT_NE(state.find("tamberloader.exe\tstart\t"), std::string::npos) << state;
  EXPECT_NE(state.find("Corvane.exe\tstart\targs=\tcwd="), std::string::npos) << state;
}

TEST_F(ProductProgramsTest, TheUninstallerRemovesWhatTheInstallationWrote) {
  InstallProgram("bin/Corvane.exe", kBin + L"Corvane.exe");
  InstallProgram("bin/Corvane_unload.exe", kBin + L"Corvane_unload.exe");
  WriteHostFile(Host(std::wstring(kInstallDir) + L"\\data\\lang\\en.ini"), "lang");
  // Bitness is read again from the default machine before the record is written, so SetupInfoKey()
  // and UninstallKey() name the keys the record went into.
  sysutil::RefreshIs64BitOs();  // The default machine is 64-bit.
  install::WriteInstallRegistry();
  install::CreateDesktopShortcut();
  install::WriteAutorun(L"", install::ReplacesInstall::kNo);
  ASSERT_EQ(sysutil::AddFirewallRule(L"Corvane.exe", kBin + L"Corvane.exe"), sysutil::kFirewallRuleAdded);
  // A file with a .lnk name on the desktop that is not a link must survive the uninstaller's
  // shortcut removal.
  const std::wstring other_link =
      platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, false) + L"\\x.lnk";
  WriteHostFile(Host(other_link), "not a link");

  int exit_code = -1;
  ASSERT_TRUE(
      sysutil::RunProcess(L"\"" + kBin + L"Corvane_unload.exe\"", 30000, &exit_code, nullptr, nullptr));
  EXPECT_EQ(exit_code, 0);

  std::wstring value;
  EXPECT_FALSE(sysutil::RegReadString(platform::RegistryRoot::kLocalMachine, install::SetupInfoKey(),
                                      L"InstallPath", &value));
  EXPECT_FALSE(sysutil::RegReadString(platform::RegistryRoot::kLocalMachine, install::UninstallKey(),
                                      L"DisplayName", &value));
  EXPECT_FALSE(sysutil::RegReadString(platform::RegistryRoot::kCurrentUser,
                                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"Corvane",
                                      &value));
  EXPECT_FALSE(platform::PathExists(platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, false) +
                                    L"\\Corvane.lnk"));
  EXPECT_TRUE(platform::PathExists(other_link));
  platform::FirewallRule rule;
  EXPECT_EQ(platform::FirewallRules().Find(L"Corvane.exe", &rule),
            platform::FirewallRules::Result::kNotFound);
  // Everything but the running uninstaller's own image is gone; that one waits for the restart.
  EXPECT_FALSE(platform::PathExists(kBin + L"Corvane.exe"));
  EXPECT_FALSE(platform::PathExists(std::wstring(kInstallDir) + L"\\data"));
  // The uninstaller records its own removal in product.txt.
  EXPECT_NE(ProductState().find("Corvane_unload.exe\tremoved"), std::string::npos);
}

}  // namespace
}  // namespace install_test
