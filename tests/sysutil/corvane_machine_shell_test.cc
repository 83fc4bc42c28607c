// The corvane-machine commands that show the registry and the shell's records, run as a child
// program the way a test script inspects a machine after an installation.
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/shell_execute.h"
#include "platform/shell_link.h"
#include "sysutil/corvane_machine_tool_fixture.h"
#include "sysutil/firewall_util.h"
#include "sysutil/registry_operations.h"

namespace sysutil {
namespace {

// Adds nothing to the fixture; it gives these tests their own suite name.
class CorvaneMachineShellTest : public CorvaneMachineToolFixture {};

TEST_F(CorvaneMachineShellTest, RegAddQueryDelete) {
  std::string out, err;
  // The value is written through the tool and read back through the library, and the next step
  // goes the other way, so both must agree on where the registry is kept.
  ASSERT_EQ(Run("reg add HKLM\\SOFTWARE\\Corvane\\SetupInfo InstallPath \"C:\\Program Files\\Corvane\"", &out,
                &err),
            0)
      << err;
  std::wstring text;
  ASSERT_TRUE(RegReadString(platform::RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\SetupInfo",
                            L"InstallPath", &text));
  EXPECT_EQ(text, L"C:\\Program Files\\Corvane");

  ASSERT_TRUE(
      RegWriteString(platform::RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane", L"Version", L"1.0"));
  // The key is named in lower case and still found. The listing gives the key's values first, then
  // each subkey by its full name.
  ASSERT_EQ(Run("reg query hklm\\software\\corvane", &out, &err), 0) << err;
  EXPECT_EQ(out, "Version\tREG_SZ\t1.0\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\SetupInfo\n");
  // HKEY_LOCAL_MACHINE is accepted as the long form of HKLM. The value name matches in any case,
  // while the output keeps the stored spelling InstallPath.
  ASSERT_EQ(Run("reg query HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\SetupInfo installpath", &out, &err), 0)
      << err;
  EXPECT_EQ(out, "InstallPath\tREG_SZ\tC:\\Program Files\\Corvane\n");

  ASSERT_EQ(Run("reg delete HKLM\\SOFTWARE\\Corvane\\SetupInfo InstallPath", &out, &err), 0) << err;
  // A missing value gives exit code 1 and a one-line reason on standard error.
  EXPECT_EQ(Run("reg query HKLM\\SOFTWARE\\Corvane\\SetupInfo InstallPath", &out, &err), 1);
  EXPECT_EQ(err, "corvane-machine: HKLM\\SOFTWARE\\Corvane\\SetupInfo InstallPath: not found\n");
  // Deleting the key also removes what is still under it: the SetupInfo subkey and the Version
  // value.
  ASSERT_EQ(Run("reg delete HKLM\\SOFTWARE\\Corvane", &out, &err), 0) << err;
  EXPECT_EQ(Run("reg query HKLM\\SOFTWARE\\Corvane", &out, &err), 1);

  struct Row {
    const char* arguments;
    const char* reason;
  };
  // Each malformed command must exit with 1 and print exactly one line on standard error that
  // contains the listed reason.
  const Row rows[] = {
      {"reg query HKXX\\SOFTWARE", "does not start with HKLM, HKCU or HKCR"},
      {"reg frob HKLM\\SOFTWARE", "unknown reg operation"},
      {"reg add HKLM\\SOFTWARE x", "usage: reg add KEY VALUE DATA"},
      {"reg delete HKLM", "a root cannot be deleted"},
      {"reg query HKLM\\a\\\\b", "not a usable key name"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    EXPECT_EQ(Run(row.arguments, &out, &err), 1);
    EXPECT_NE(err.find(row.reason), std::string::npos) << err;
    // The only newline must be the last character, so the message is a single line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  }
}

TEST_F(CorvaneMachineShellTest, LnkFirewallOpenedRestarts) {
  platform::ShellLink link;
  link.set_target_path(L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");
  link.set_working_directory(L"C:\\Program Files\\Corvane");
  link.set_show_command(platform::kShow);
  ASSERT_TRUE(link.Save(L"C:\\Users\\User\\Desktop\\Corvane.lnk"));
  std::string out, err;
  // The tool prints the show command as a number; kShow is expected as 5.
  ASSERT_EQ(Run("lnk C:\\Users\\User\\Desktop\\Corvane.lnk", &out, &err), 0) << err;
  EXPECT_EQ(out,
            "target: C:\\Program Files\\Corvane\\bin\\Corvane.exe\narguments: \n"
            "working folder: C:\\Program Files\\Corvane\nshow command: 5\n");
  const std::vector<uint8_t> bytes = link.Serialize();
  // Only the first 90 bytes of the serialized link are written, so lnk must report a truncated
  // file instead of printing fields.
  WriteHostFile(DriveC() + "/cut.lnk", std::string(bytes.begin(), bytes.begin() + 90));
  EXPECT_EQ(Run("lnk C:\\cut.lnk", &out, &err), 1);
  EXPECT_NE(err.find("truncated"), std::string::npos) << err;

  // The rule added through the library must appear in the tool's listing with its direction,
  // protocol, profiles and program. The profile lines show all three profiles on, with private as
  // the current one.
  ASSERT_EQ(AddFirewallRule(L"Corvane.exe", L"C:\\Program Files\\Corvane\\bin\\Corvane.exe"),
            kFirewallRuleAdded);
  ASSERT_EQ(Run("firewall", &out, &err), 0) << err;
  EXPECT_EQ(out,
            "profile domain: on\nprofile private: on (current)\nprofile public: on\n"
            "rule Corvane.exe: allow in, any protocol, all profiles, enabled, "
            "C:\\Program Files\\Corvane\\bin\\Corvane.exe\n");

  // Set only around the ShellExecute call and removed before the tool runs. The opened address is
  // then expected in the tool's opened list.
  setenv("CORVANE_UI", "headless", 1);
  ASSERT_EQ(platform::ShellExecute(L"open", L"https://www.corvane.example/", L"", L"", 1),
            platform::kShellExecuteSucceeded);
  unsetenv("CORVANE_UI");
  ASSERT_EQ(Run("opened", &out, &err), 0) << err;
  EXPECT_EQ(out, "https://www.corvane.example/\n");
  // No restart has happened in this test, so the restarts list is empty.
  ASSERT_EQ(Run("restarts", &out, &err), 0) << err;
  EXPECT_EQ(out, "");

  // Without a file, lnk lists the desktop's shortcuts with their targets.
  ASSERT_EQ(Run("lnk", &out, &err), 0) << err;
  EXPECT_EQ(out, "C:\\Users\\User\\Desktop\\Corvane.lnk\tC:\\Program Files\\Corvane\\bin\\Corvane.exe\n");
}

// "Deleted at the next restart" can be watched: restart runs what was recorded and says so.
TEST_F(CorvaneMachineShellTest, RestartCarriesOutThePendingOperations) {
  // MoveFileEx with an empty target and the reboot flag records a delete, which pending lists as
  // "delete C:\old.dll.tmp".
  WriteHostFile(DriveC() + "/old.dll.tmp", "left over");
  ASSERT_TRUE(platform::MoveFileEx(L"C:\\old.dll.tmp", L"", platform::kMoveFileDelayUntilReboot));
  std::string out, err;
  ASSERT_EQ(Run("pending", &out, &err), 0) << err;
  EXPECT_EQ(out, "delete C:\\old.dll.tmp\n");

  ASSERT_EQ(Run("restart", &out, &err), 0) << err;
  // restart carries out the one recorded operation. It removes the file from the host folder,
  // empties the pending list and adds a tab-separated line to the restarts list.
  EXPECT_EQ(out, "restarted: 1 of 1 pending file operations carried out\n");
  EXPECT_FALSE(HostExists(DriveC() + "/old.dll.tmp"));
  ASSERT_EQ(Run("pending", &out, &err), 0) << err;
  EXPECT_EQ(out, "");
  ASSERT_EQ(Run("restarts", &out, &err), 0) << err;
  // Only the end of the line is checked; whatever comes before the first tab is not fixed by this
  // test.
  EXPECT_NE(out.find("\trestarted\t1 of 1 pending file operations carried out\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace sysutil
