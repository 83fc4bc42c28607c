// The corvane-machine tool run as a child program, the way a person or a test script uses it.
#include <gtest/gtest.h>

#include "sysutil/corvane_machine_tool_fixture.h"

namespace sysutil {
namespace {

class CorvaneMachineToolTest : public CorvaneMachineToolFixture {};

TEST_F(CorvaneMachineToolTest, InitInfoAndPath) {
  const std::string other = root_ + "/other";
  std::string out, err;
  // --root points the tool at another machine folder. init creates machine.ini there, along with
  // drive C and its Windows\System32 folder.
  EXPECT_EQ(Run("--root " + other + " init", &out, &err), 0) << err;
  EXPECT_TRUE(HostExists(other + "/machine.ini"));
  EXPECT_TRUE(HostExists(other + "/drive_c/Windows/System32"));

  WriteHostFile(other + "/d/readme.txt", "on drive D:");
  // The hand-written machine.ini replaces the one init made and adds drive D, backed by the d
  // folder. info must then report what this file says.
  WriteHostFile(other + "/machine.ini",
                "[system]\nversion = 6.1\n64bit = no\nansi_code_page = 936\nlanguage_id = 0x0804\n"
                "[drive C]\nhost_folder = drive_c\n[drive D]\nhost_folder = d\ntype = removable\n"
                "file_system = FAT32\nfree_mib = 100\n");
  ASSERT_EQ(Run("--root " + other + " info", &out, &err), 0) << err;
  // Each fragment is searched for on its own, so their order and the rest of info's output are not
  // fixed.
  for (const char* expected : {"version: 6.1", "Windows7, code 9", "64-bit: no", "code page: 936",
                               "language: 0x0804", "D: removable FAT32", "free 100 MiB"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " missing in\n" << out;
  }
  // Drive letter and folder names match in any case; the host path comes back with the names as
  // stored (Windows, System32).
  ASSERT_EQ(Run("--root " + other + " path c:\\WINDOWS\\system32\\cmd.exe", &out, &err), 0) << err;
  EXPECT_EQ(out, other + "/drive_c/Windows/System32/cmd.exe\n");
}

TEST_F(CorvaneMachineToolTest, FailuresGiveOneLineReasons) {
  std::string out, err;
  // Each failure exits with 1 and prints a single line, prefixed with the tool's name, on standard
  // error.
  EXPECT_EQ(Run("path Q:\\x", &out, &err), 1);
  EXPECT_EQ(err, "corvane-machine: Q:\\x: the drive of the path does not exist on this machine\n");
  EXPECT_EQ(Run("nonsense", &out, &err), 1);
  EXPECT_EQ(err, "corvane-machine: unknown command nonsense (try --help)\n");
  EXPECT_EQ(Run("path", &out, &err), 1);
  EXPECT_NE(err.find("usage"), std::string::npos);
  // --root with no folder after it is a usage error too.
  EXPECT_EQ(Run("--root", &out, &err), 1);
}

}  // namespace
}  // namespace sysutil
