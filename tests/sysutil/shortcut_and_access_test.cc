// Shortcut targets and opening folders to every user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/access_control.h"
#include "platform/machine_root_fixture.h"
#include "platform/shell_link.h"
#include "sysutil/access_rights.h"
#include "sysutil/shortcut_util.h"

namespace sysutil {
namespace {

class ShortcutAndAccessTest : public platform::MachineRootFixture {};

// ResolveShortcut returns the saved target. It fails on a missing file and on a file that is not a
// valid link.
TEST_F(ShortcutAndAccessTest, ResolveShortcutGivesTheTargetThatFitsTheBuffer) {
  const std::wstring link_path = L"C:\\Users\\User\\Desktop\\Corvane.lnk";
  platform::ShellLink link;
  link.set_target_path(L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");
  ASSERT_TRUE(link.Save(link_path));
  std::wstring target;
  ASSERT_TRUE(ResolveShortcut(link_path, &target));
  EXPECT_EQ(target, L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");

  // 259 characters and the terminator fit the 260-character buffer; 260 do not.
  for (size_t length : {259u, 260u}) {
    SCOPED_TRACE(length);
    // "C:\" is 3 characters, so the target is exactly length characters long. With the terminator,
    // 259 needs 260 and 260 needs 261.
    link.set_target_path(L"C:\\" + std::wstring(length - 3, L'a'));
    ASSERT_TRUE(link.Save(link_path));
    target = L"untouched";
    EXPECT_EQ(ResolveShortcut(link_path, &target), length == 259u);
    if (length == 260u) {
      // A target that is too long leaves the output untouched.
      EXPECT_EQ(target, L"untouched");
    }
  }
  EXPECT_FALSE(ResolveShortcut(L"C:\\Users\\User\\Desktop\\missing.lnk", &target));
  WriteHostFile(DriveC() + "/Users/User/Desktop/bad.lnk", "L\0\0\0garbage");
  EXPECT_FALSE(ResolveShortcut(L"C:\\Users\\User\\Desktop\\bad.lnk", &target));
}

// Granting records one entry for each of three groups, all with the same rights and flags. It also
// widens host permissions across the tree: the subfolder becomes read, write and execute for all,
// and the file read and write for all.
TEST_F(ShortcutAndAccessTest, GrantFullAccessRecordsTheThreeGroupsAndOpensTheTree) {
  const std::string host = DriveC() + "/ProgramData/Corvane";
  WriteHostFile(host + "/sub/data.bin", "x");
  // Narrow modes are set first, so the widening can be seen.
  chmod((host + "/sub/data.bin").c_str(), 0600);
  chmod((host + "/sub").c_str(), 0700);

  ASSERT_TRUE(GrantFullAccess(L"C:\\ProgramData\\Corvane"));
  std::vector<platform::AccessEntry> entries;
  // The lookup path differs in case and has a trailing backslash, and it still finds the folder's
  // list.
  ASSERT_TRUE(platform::GetFolderAccessList(L"c:\\programdata\\corvane\\", &entries));
  const std::vector<platform::AccessEntry> expected = {
      {L"S-1-1-0", 2032127, 3}, {L"S-1-5-32-544", 2032127, 3}, {L"S-1-5-32-545", 2032127, 3}};
  EXPECT_EQ(entries, expected);

  struct stat st;
  ASSERT_EQ(stat((host + "/sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
  ASSERT_EQ(stat((host + "/sub/data.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0666, 0666u);

  // Granting again keeps one entry per group.
  ASSERT_TRUE(GrantFullAccess(L"C:\\ProgramData\\Corvane"));
  ASSERT_TRUE(platform::GetFolderAccessList(L"C:\\ProgramData\\Corvane", &entries));
  EXPECT_EQ(entries.size(), 3u);

  // An empty path, a file instead of a folder, a missing folder and an unmapped drive all fail.
  EXPECT_FALSE(GrantFullAccess(L""));
  EXPECT_FALSE(GrantFullAccess(L"C:\\ProgramData\\Corvane\\sub\\data.bin"));
  EXPECT_FALSE(GrantFullAccess(L"C:\\No\\Such\\Folder"));
  EXPECT_FALSE(GrantFullAccess(L"Q:\\Unmapped"));
}

}  // namespace
}  // namespace sysutil
