// The system integration on a fresh machine: the registry record by Windows bitness (read back with
// the machine tool), the compatibility layer, the desktop shortcut, the autorun version rule, the
// firewall rule, the removal of an earlier installation's shortcuts and of a backup package.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/autorun.h"
#include "UI/backup_package.h"
#include "UI/desktop_shortcut.h"
#include "UI/install/install_fixture.h"
#include "UI/install_registry.h"
#include "UI/remove_previous.h"
#include "app/app_config.h"
#include "platform/file_system.h"
#include "platform/firewall_rules.h"
#include "platform/registry_value.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "platform/text_encoding.h"
#include "sysutil/firewall_util.h"
#include "sysutil/os_version.h"
#include "sysutil/registry_operations.h"
#include "sysutil/shortcut_util.h"

namespace install_test {
namespace {

// Path of the product's program inside kInstallDir; the shortcut, firewall, compatibility and
// shortcut-removal tests compare or link against it.
const std::wstring kProductExe = std::wstring(kInstallDir) + L"\\bin\\Corvane.exe";

std::wstring Desktop() {
  return platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, true);
}

class IntegrationTest : public InstallTest {
 protected:
  // A non-zero exit from reg fails the test through EXPECT, but the output is still returned;
  // KeyExists is the quiet form for keys that must be absent.
  std::string Query(const std::string& key) {
    std::string out, err;
    EXPECT_EQ(Run("reg query \"" + key + "\"", &out, &err), 0) << err;
    return out;
  }
  bool KeyExists(const std::string& key) {
    std::string out, err;
    return Run("reg query \"" + key + "\"", &out, &err) == 0;
  }
  // An ASSERT inside this void helper returns only from the helper; the calling test goes on after
  // a failed save.
  void Link(const std::wstring& path, const std::wstring& target) {
    platform::ShellLink link;
    link.set_target_path(target);
    ASSERT_TRUE(link.Save(path));
  }
};

TEST_F(IntegrationTest, RegistryRecordByBitness) {
  struct Case {
    const char* machine;
    const char* base;
    const char* other_base;
  };
  // Each case gives a machine bitness, the root the record must go under, and the root it must
  // stay out of: a 64-bit machine writes under Wow6432Node, a 32-bit one directly under SOFTWARE.
  const Case cases[] = {
      {"64bit = yes", "HKLM\\SOFTWARE\\Wow6432Node\\", "HKLM\\SOFTWARE\\"},
      {"64bit = no", "HKLM\\SOFTWARE\\", "HKLM\\SOFTWARE\\Wow6432Node\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    // TearDown then SetUp gives each case a fresh machine, fresh settings and a new log start, so
    // the first case's record cannot satisfy the second.
    TearDown();
    SetUp();
    WriteMachineIni(std::string("[system]\n") + c.machine + "\n");
    // The non-empty start value shows that, with nothing installed, ReadInstalledPath empties the
    // path and still returns true.
    std::wstring path = L"left over";
    ASSERT_TRUE(install::ReadInstalledPath(&path));
    EXPECT_EQ(path, L"");
    install::WriteInstallRegistry();

    const std::string setup = Query(std::string(c.base) + "Corvane\\SetupInfo");
    // reg query prints name, type and data separated by tabs; the trailing newline makes the match
    // exact, so a longer path would not pass.
    EXPECT_NE(setup.find("InstallPath\tREG_SZ\tC:\\Program Files\\Corvane\n"), std::string::npos) << setup;
    EXPECT_NE(setup.find("unInstallPath\tREG_SZ\tC:\\Program Files\\Corvane\n"), std::string::npos) << setup;
    const std::string uninstall =
        Query(std::string(c.base) + "Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane");
    for (const std::string& line : std::vector<std::string>{
             "UninstallString\tREG_SZ\tC:\\Program Files\\Corvane\\bin\\Corvane_unload.exe\n",
             "DisplayIcon\tREG_SZ\tC:\\Program Files\\Corvane\\bin\\Corvane_unload.exe\n",
             "DisplayVersion\tREG_SZ\t1.0.0.0\n",  // The installer's own version, not the product's.
             "DisplayName\tREG_SZ\tCorvane\n",
             "Publisher\tREG_SZ\t" + platform::WideToUtf8(app::GetAppConfig().GetPublisher()) + "\n"}) {
      EXPECT_NE(uninstall.find(line), std::string::npos) << line << uninstall;
    }
    // The record must appear in one registry view only.
    EXPECT_FALSE(KeyExists(std::string(c.other_base) + "Corvane\\SetupInfo"));

    // The next run reads the record back.
    ASSERT_TRUE(install::ReadInstalledPath(&path));
    EXPECT_EQ(path, kInstallDir);
    std::wstring version;
    EXPECT_TRUE(install::ReadInstalledVersion(&version));
    EXPECT_EQ(version, L"1.0.0.0");
  }
}

// A failing bitness probe makes ReadInstalledPath return false, since the view to read cannot be
// chosen.
TEST_F(IntegrationTest, AFailedBitnessProbeStopsTheReading) {
  WriteMachineIni("[system]\nwow64_probe = no\n");
  std::wstring path;
  EXPECT_FALSE(install::ReadInstalledPath(&path));
}

TEST_F(IntegrationTest, CompatibilityLayerIsCleared) {
  const std::wstring layers = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
  ASSERT_TRUE(
      sysutil::RegWriteString(platform::RegistryRoot::kCurrentUser, layers, kProductExe, L"~ WIN7RTM"));
  ASSERT_TRUE(
      sysutil::RegWriteString(platform::RegistryRoot::kCurrentUser, layers, L"C:\\other.exe", L"~ XP"));
  // Of two entries under the user's Layers key, only the one named by the product's path may go;
  // the other proves the removal is by exact value name.
  install::ClearCompatibilityLayer();
  std::wstring value;
  EXPECT_FALSE(sysutil::RegReadString(platform::RegistryRoot::kCurrentUser, layers, kProductExe, &value));
  EXPECT_TRUE(sysutil::RegReadString(platform::RegistryRoot::kCurrentUser, layers, L"C:\\other.exe", &value));
}

TEST_F(IntegrationTest, DesktopShortcutLeadsToTheProduct) {
  // An existing link of the same name with another target must be overwritten, not kept.
  Link(Desktop() + L"\\Corvane.lnk", L"C:\\old\\target.exe");  // Replaced.
  install::CreateDesktopShortcut();
  platform::ShellLink link;
  ASSERT_TRUE(link.Load(Desktop() + L"\\Corvane.lnk"));
  EXPECT_EQ(link.target_path(), kProductExe);
  EXPECT_EQ(link.arguments(), L"");
  EXPECT_EQ(link.working_directory(), kInstallDir);
  EXPECT_EQ(link.show_command(), platform::kShow);
  std::wstring target;
  ASSERT_TRUE(sysutil::ResolveShortcut(Desktop() + L"\\Corvane.lnk", &target));
  EXPECT_EQ(target, kProductExe);
  // The Start Menu folder named by shortcut_folder is created but holds no files.
  const std::wstring menu = platform::GetSpecialFolderPath(platform::kCsidlStartMenu, false) + L"\\Corvane";
  EXPECT_TRUE(platform::IsDirectory(menu));
  EXPECT_TRUE(FilesUnder(menu).empty());
}

TEST_F(IntegrationTest, AutorunVersionRule) {
  using install::ReplacesInstall;
  struct Case {
    const wchar_t* installed;
    ReplacesInstall replaces;
    bool written;
  };
  const Case cases[] = {
      {L"", ReplacesInstall::kNo, true},          {L"", ReplacesInstall::kYes, true},
      {L"1.0.0.8", ReplacesInstall::kNo, true},   {L"1.0.0.7", ReplacesInstall::kYes, true},
      {L"1.0.0.8", ReplacesInstall::kYes, false}, {L"1.0.0.10", ReplacesInstall::kYes, true},
      {L"2.1.0.5", ReplacesInstall::kYes, false},
  };
  const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::WideToUtf8(c.installed) +
                 (c.replaces == ReplacesInstall::kYes ? " replaced" : " new"));
    // Cleared before each case, so a value from the previous case cannot make a false row pass.
    sysutil::RegDeleteValue(platform::RegistryRoot::kCurrentUser, run, L"Corvane");
    EXPECT_EQ(install::ShouldWriteAutorun(c.installed, c.replaces), c.written);
    // The predicate is checked alone, then WriteAutorun must act the same way on the registry.
    install::WriteAutorun(c.installed, c.replaces);
    std::wstring value;
    EXPECT_EQ(sysutil::RegReadString(platform::RegistryRoot::kCurrentUser, run, L"Corvane", &value),
              c.written);
    if (c.written) {
      // The value starts the loader, not the product, and is quoted because the path holds a
      // space.
      EXPECT_EQ(value, L"\"C:\\Program Files\\Corvane\\bin\\tamberloader.exe\"");
    }
  }
}

TEST_F(IntegrationTest, FirewallRuleIsReplacedNotDoubled) {
  EXPECT_EQ(sysutil::AddFirewallRule(L"Corvane.exe", L"C:\\old\\Corvane.exe"), sysutil::kFirewallRuleAdded);
  EXPECT_EQ(sysutil::AddFirewallRule(L"Corvane.exe", kProductExe), sysutil::kFirewallRuleAdded);
  std::vector<platform::FirewallRule> rules;
  ASSERT_EQ(platform::FirewallRules().List(&rules), platform::FirewallRules::Result::kOk);
  // Adding the same rule name twice leaves one rule, carrying the second path.
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].application_name(), kProductExe);

  // With the current profile's firewall off, AddFirewallRule reports kFirewallProfileDisabled and
  // adds nothing; the earlier rule is removed first, so the empty list proves it.
  WriteMachineIni("[firewall]\ncurrent_profile = private\nprivate = off\n");
  EXPECT_EQ(platform::FirewallRules().Remove(L"Corvane.exe"), platform::FirewallRules::Result::kOk);
  EXPECT_EQ(sysutil::AddFirewallRule(L"Corvane.exe", kProductExe), sysutil::kFirewallProfileDisabled);
  ASSERT_EQ(platform::FirewallRules().List(&rules), platform::FirewallRules::Result::kOk);
  EXPECT_TRUE(rules.empty());
}

TEST_F(IntegrationTest, RemovePreviousSparesKeptNamesOnlyWithKeepData) {
  for (const install::KeepData keep : {install::KeepData::kYes, install::KeepData::kNo}) {
    const bool kept = keep == install::KeepData::kYes;
    SCOPED_TRACE(kept ? "keep data" : "no data kept");
    TearDown();
    SetUp();
    // The taskbar pin is removed in both modes.
    const std::wstring pinned =
        platform::GetSpecialFolderPath(platform::kCsidlAppData, true) +
        L"\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Corvane.lnk";
    WriteHostFile(Host(pinned), "pinned");
    // Tamber and Fleetdeck links survive only with kYes; both Corvane links go in either mode.
    for (const wchar_t* name : {L"Tamber.lnk", L"Fleetdeck.lnk", L"Corvane.lnk", L"Old Corvane.LNK"})
      Link(Desktop() + L"\\" + name, kProductExe);
    // Links with other names, one even with a target that only extends kProductExe, are left
    // alone.
    Link(Desktop() + L"\\Other.lnk", L"C:\\Other\\other.exe");
    Link(Desktop() + L"\\Near.lnk", kProductExe + L"x");

    install::RemovePrevious(keep);
    EXPECT_FALSE(platform::PathExists(pinned));
    EXPECT_EQ(platform::PathExists(Desktop() + L"\\Tamber.lnk"), kept);
    EXPECT_EQ(platform::PathExists(Desktop() + L"\\Fleetdeck.lnk"), kept);
    EXPECT_FALSE(platform::PathExists(Desktop() + L"\\Corvane.lnk"));
    EXPECT_FALSE(platform::PathExists(Desktop() + L"\\Old Corvane.LNK"));
    EXPECT_TRUE(platform::PathExists(Desktop() + L"\\Other.lnk"));
    EXPECT_TRUE(platform::PathExists(Desktop() + L"\\Near.lnk"));
    // Each deletion logs the link's full Windows path in ANSI text, so the log shows which links
    // went.
    EXPECT_TRUE(Logged("delete desktop path is:" + platform::WideToAnsi(Desktop()) + "\\Corvane.lnk"));
    EXPECT_EQ(Logged("delete desktop path is:" + platform::WideToAnsi(Desktop()) + "\\Tamber.lnk"), !kept);
  }
}

TEST_F(IntegrationTest, BackupPackageIsDeletedAndTheDownloadStillStarts) {
  const std::wstring backup = L"C:\\Backup\\corvane-backup.7z";
  WriteHostFile(Host(backup), "old package");
  // Without its size the entry is not trusted.
  ASSERT_TRUE(
      sysutil::RegWriteString(platform::RegistryRoot::kClassesRoot, L"VevEdiVizi.01lx", L"backup", backup));
  EXPECT_FALSE(install::CleanUpBackupPackage());
  EXPECT_TRUE(platform::PathExists(backup));
  ASSERT_TRUE(sysutil::RegWriteString(platform::RegistryRoot::kClassesRoot, L"VevEdiVizi.01lx", L"backupsize",
                                      L"11"));
  EXPECT_FALSE(install::CleanUpBackupPackage());
  EXPECT_FALSE(platform::PathExists(backup));
}

}  // namespace
}  // namespace install_test
