/*
 * Checks the sysutil file helpers on a fresh machine root, where C: is a host folder the test can
 * inspect directly. Each test calls a helper with Windows paths, then looks at the host folder
 * through Folder, Put, HostExists and ReadHostFile to see what really happened. The delete tests
 * also use a running child program, open files, and the pending file operations that
 * PerformPendingFileOperations carries out as a restart would. The link test puts real symbolic
 * links under C: to check what the tree deletes leave behind.
 */
#include "sysutil/file_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/machine_root_fixture.h"
#include "platform/process.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace sysutil {
namespace {

// Folder and Put take paths relative to drive C's host folder, with / separators.
class FileUtilTest : public platform::MachineRootFixture {
 protected:
  bool Folder(const std::string& relative) {
    return std::filesystem::is_directory(DriveC() + "/" + relative);
  }
  // The default content "x" just makes a non-empty file. Tests such as Put("pkg/sub/deeper/c.txt")
  // rely on WriteHostFile creating the missing parent folders.
  void Put(const std::string& relative, const std::string& bytes = "x") {
    WriteHostFile(DriveC() + "/" + relative, bytes);
  }
};

TEST_F(FileUtilTest, CreateFolderTreeCreatesEachPrefix) {
  struct Case {
    std::wstring path;
    bool result;
    std::vector<std::string> created;
    std::vector<std::string> not_created;
  };
  const Case cases[] = {
      {L"C:\\a\\b\\", true, {"a", "a/b"}, {}},
      {L"C:\\c\\d", true, {"c"}, {"c/d"}},
      {L"C:/e/f/", true, {"e", "e/f"}, {}},
      // Every "\" first, then the "/" ones: "C:\g/h" comes before "C:\g" exists, so nothing is made.
      {L"C:\\g/h\\i/", false, {}, {"g"}},
      {L"C:\\Program Files\\Corvane\\", true, {"Program Files/Corvane"}, {}},
      {L"C:\\", true, {}, {}},
      {L"C:", true, {}, {}},
      {L"noseparator", false, {}, {}},
      {L"", false, {}, {}},
      {L"C:\\" + std::wstring(257, L'x') + L"\\", false, {}, {}},  // 261 characters.
      {L"Q:\\a\\b\\", false, {}, {}},
  };
  // The result is checked first and the folders after, so a failing call that still made folders
  // is caught.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.path));
    EXPECT_EQ(CreateFolderTree(c.path), c.result);
    for (const std::string& f : c.created)
      EXPECT_TRUE(Folder(f)) << f;
    for (const std::string& f : c.not_created)
      EXPECT_FALSE(Folder(f)) << f;
  }
  // 260 characters: the prefixes are created.
  const std::wstring long_path = L"C:\\long\\" + std::wstring(252, L'y');
  // "C:\long\" is 8 characters and 252 y make 260, one short of the failing case above.
  ASSERT_EQ(long_path.size(), 260u);
  EXPECT_TRUE(CreateFolderTree(long_path));
  EXPECT_TRUE(Folder("long"));
}

TEST_F(FileUtilTest, CreateFolderAndEmptyFile) {
  EXPECT_FALSE(CreateFolder(L""));
  EXPECT_TRUE(CreateFolder(L"C:\\one"));
  EXPECT_TRUE(CreateFolder(L"C:\\ONE"));  // Existing folder.
  Put("afile");
  EXPECT_FALSE(CreateFolder(L"C:\\afile"));  // A file is no folder.
  // Only the last level is made: C:\x does not exist, so C:\x\y fails.
  EXPECT_FALSE(CreateFolder(L"C:\\x\\y"));

  EXPECT_FALSE(CreateEmptyFile(L""));
  // CreateEmptyFile does create the missing parent folders, unlike CreateFolder.
  EXPECT_TRUE(CreateEmptyFile(L"C:\\deep\\er\\file.txt"));
  EXPECT_EQ(ReadHostFile(DriveC() + "/deep/er/file.txt"), "");
  Put("deep/er/file.txt", "content");
  // An existing file is cut back to empty.
  EXPECT_TRUE(CreateEmptyFile(L"C:\\deep\\er\\file.txt"));
  EXPECT_EQ(ReadHostFile(DriveC() + "/deep/er/file.txt"), "");
  EXPECT_FALSE(CreateEmptyFile(L"Q:\\x.txt"));
  // A path that names an existing folder cannot become a file.
  EXPECT_FALSE(CreateEmptyFile(L"C:\\Windows"));
}

TEST_F(FileUtilTest, FolderPartAndCanonicalize) {
  // FolderPart keeps everything up to and including the last separator of either kind, and is
  // empty when there is none.
  const std::pair<const wchar_t*, const wchar_t*> folder_cases[] = {
      {L"C:\\x\\y.exe", L"C:\\x\\"}, {L"y.exe", L""}, {L"C:/x/y", L"C:/x/"},
      {L"C:\\x/y\\z", L"C:\\x/y\\"}, {L"", L""},      {L"C:\\", L"C:\\"},
  };
  for (const auto& [path, folder] : folder_cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(path)));
    EXPECT_EQ(FolderPart(path), folder);
  }
  const std::pair<std::wstring, const wchar_t*> canonical_cases[] = {
      {L"C:\\Program Files\\Corvane\\engine\\engine7.exe",
       L"C:\\Program Files\\Corvane\\engine\\engine7.exe"},
      {L"C:/Program Files/Tamber_test", L"C:\\Program Files\\Tamber_test"},
      {L"C:\\a\\b\\..\\c", L"C:\\a\\c"},
      {L"C:\\a\\.\\b\\", L"C:\\a\\b\\"},
      {L"C:\\a\\b\\.", L"C:\\a\\b"},
      {L"C:\\a\\..\\..\\..", L"C:\\"},
      {L"C:\\..", L"C:\\"},
      {L"a\\..\\b", L"b"},
      {L"\\\\server\\share\\x\\..\\y", L"\\\\server\\share\\y"},
      {L"", L""},
      {L"C:\\" + std::wstring(300, L'a'), L""},  // Does not fit.
  };
  for (const auto& [path, canonical] : canonical_cases) {
    SCOPED_TRACE(testing::PrintToString(path));
    EXPECT_EQ(Canonicalize(path), canonical);
  }
}

TEST_F(FileUtilTest, DeleteOrDeferFreesTheNameOfARunningProgram) {
  const std::wstring exe = InstallChild(L"C:\\ProgramData\\Corvane\\7za.exe");
  std::unique_ptr<platform::Process> child = platform::Process::Launch(L"\"" + exe + L"\" sleep 60000", {});
  ASSERT_TRUE(child);
  Put("ProgramData/Corvane/7za.exe.tmp", "an older leftover");

  // While the program runs, its file cannot be deleted. DeleteOrDefer renames it to name.tmp,
  // records a delete for the restart and returns false; the older name.tmp already there does not
  // stop this.
  EXPECT_FALSE(DeleteOrDefer(exe));
  EXPECT_FALSE(platform::PathExists(exe));  // The name is free at once.
  EXPECT_TRUE(platform::PathExists(exe + L".tmp"));
  const auto pending = platform::PendingFileOperations();
  // Exactly one pending operation: the delete, shown with an empty `to`.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].from, exe + L".tmp");
  EXPECT_EQ(pending[0].to, L"");
  // A new file can take the name straight away.
  Put("ProgramData/Corvane/7za.exe", "new tool");
  // The new file is not in use, so it is deleted at once and true comes back.
  EXPECT_TRUE(DeleteOrDefer(exe));

  // The child is ended first, so the leftover is no longer in use when the restart deletes it.
  ASSERT_TRUE(child->Terminate());
  child->Wait(-1);
  // The machine's restart removes the leftover.
  EXPECT_EQ(platform::PerformPendingFileOperations(), 1);
  EXPECT_FALSE(platform::PathExists(exe + L".tmp"));
}

TEST_F(FileUtilTest, DeleteOrDeferPlainCases) {
  // A missing file and an empty path both count as already deleted.
  EXPECT_TRUE(DeleteOrDefer(L"C:\\missing.exe"));
  EXPECT_TRUE(DeleteOrDefer(L""));
  EXPECT_TRUE(DeleteOrDefer(L"C:\\Windows"));  // A folder: nothing to delete.
  EXPECT_TRUE(platform::IsDirectory(L"C:\\Windows"));
  Put("ro.exe");
  // A read-only file is still deleted.
  ASSERT_TRUE(platform::SetFileAttributes(L"C:\\ro.exe", platform::kFileAttributeReadOnly));
  EXPECT_TRUE(DeleteOrDefer(L"C:\\ro.exe"));
  EXPECT_FALSE(HostExists(DriveC() + "/ro.exe"));
  // Held open without sharing: renamed, and the renamed file cannot go either.
  Put("held.dat");
  platform::File holder;
  ASSERT_TRUE(holder.Open(L"C:\\held.dat", platform::FileAccess::kWrite, platform::FileShare::kNone,
                          platform::CreateDisposition::kOpenExisting));
  // The rename succeeds even though the file is held open without sharing, which leaves exactly
  // one pending delete for the .tmp.
  EXPECT_FALSE(DeleteOrDefer(L"C:\\held.dat"));
  EXPECT_FALSE(HostExists(DriveC() + "/held.dat"));
  EXPECT_TRUE(HostExists(DriveC() + "/held.dat.tmp"));
  EXPECT_TRUE(platform::PendingFileOperations().size() == 1u);
  holder.Close();
}

// A file another program reads while sharing reading and writing, but not deleting (the usual
// way on Windows), cannot be deleted: DeleteOrDefer frees the name and leaves the ".tmp" for the
// restart. Shared for deleting as well, the file simply goes.
TEST_F(FileUtilTest, DeleteOrDeferDefersAFileOpenWithoutDeleteSharing) {
  Put("bin/engine.dll", "in use");
  platform::File reader;
  ASSERT_TRUE(reader.Open(L"C:\\bin\\engine.dll", platform::FileAccess::kRead,
                          platform::FileShare::kReadWrite, platform::CreateDisposition::kOpenExisting));
  // A plain DeleteFile fails with a sharing violation, the case DeleteOrDefer handles by renaming.
  EXPECT_FALSE(platform::DeleteFile(L"C:\\bin\\engine.dll"));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorSharingViolation);
  EXPECT_FALSE(DeleteOrDefer(L"C:\\bin\\engine.dll"));
  EXPECT_FALSE(HostExists(DriveC() + "/bin/engine.dll"));
  // The renamed file keeps its content and can still be read.
  EXPECT_EQ(ReadHostFile(DriveC() + "/bin/engine.dll.tmp"), "in use");
  const auto pending = platform::PendingFileOperations();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].from, L"C:\\bin\\engine.dll.tmp");
  // The reader is closed before the restart so the pending delete can succeed;
  // PerformPendingFileOperations returns how many operations it carried out.
  reader.Close();
  EXPECT_EQ(platform::PerformPendingFileOperations(), 1);
  EXPECT_FALSE(HostExists(DriveC() + "/bin/engine.dll.tmp"));

  Put("bin/shared.dll");
  ASSERT_TRUE(reader.Open(L"C:\\bin\\shared.dll", platform::FileAccess::kRead, platform::FileShare::kAll,
                          platform::CreateDisposition::kOpenExisting));
  EXPECT_TRUE(DeleteOrDefer(L"C:\\bin\\shared.dll"));
  EXPECT_FALSE(HostExists(DriveC() + "/bin/shared.dll.tmp"));
  EXPECT_TRUE(platform::PendingFileOperations().empty());
}

TEST_F(FileUtilTest, DeletingTrees) {
  Put("pkg/a.txt");
  Put("pkg/sub/b.txt");
  Put("pkg/sub/deeper/c.txt");
  ASSERT_TRUE(platform::SetFileAttributes(L"C:\\pkg\\sub\\b.txt", platform::kFileAttributeReadOnly));
  // The read-only file inside does not stop the delete, and the folder itself goes along with its
  // contents.
  EXPECT_TRUE(DeleteFolderContents(L"C:\\pkg"));
  EXPECT_FALSE(Folder("pkg"));
  EXPECT_FALSE(DeleteFolderContents(L""));
  EXPECT_FALSE(DeleteFolderContents(L"C:\\pkg"));  // Nothing left to remove.
  Put("single");
  EXPECT_FALSE(DeleteFolderContents(L"C:\\single"));  // The file goes, no folder to remove.
  EXPECT_FALSE(HostExists(DriveC() + "/single"));

  Put("Program Files/Tamber_test/x/y.txt");
  Put("Program Files/Tamber_test/z.txt");
  // DeleteTreeAnsi takes narrow strings in the machine's ANSI code page. Its second argument
  // decides whether the root goes too: false only empties the folder, true removes it.
  EXPECT_TRUE(IsFolderAnsi("C:\\Program Files\\Tamber_test"));
  EXPECT_TRUE(DeleteTreeAnsi("C:\\Program Files\\Tamber_test", false));
  EXPECT_TRUE(Folder("Program Files/Tamber_test"));
  EXPECT_FALSE(HostExists(DriveC() + "/Program Files/Tamber_test/z.txt"));
  EXPECT_TRUE(DeleteTreeAnsi("C:\\Program Files\\Tamber_test", true));
  EXPECT_FALSE(Folder("Program Files/Tamber_test"));
  EXPECT_FALSE(IsFolderAnsi("C:\\Program Files\\Tamber_test"));
  // A folder that no longer exists gives false.
  EXPECT_FALSE(DeleteTreeAnsi("C:\\Program Files\\Tamber_test", true));
  // A name the ANSI code page cannot hold is not reached; the root then stays.
  Put("cjk/\xE4\xB8\xAD.txt");
  EXPECT_FALSE(DeleteTreeAnsi("C:\\cjk", true));
  EXPECT_TRUE(Folder("cjk"));
  // The wide-character DeleteFolderContents reaches that name and removes the whole folder.
  EXPECT_TRUE(DeleteFolderContents(L"C:\\cjk"));
}

// The package folder is deleted at exit; a link inside it (or the folder itself being a link) must
// go as a link and leave what it points at alone, as the shell leaves a junction's target.
TEST_F(FileUtilTest, TreeDeletesRemoveLinksWithoutFollowingThem) {
  const std::string outside = root_ + "/outside";
  WriteHostFile(outside + "/keep/deep.txt", "kept");
  WriteHostFile(outside + "/file.txt", "kept");
  // The Z: drive reaches host paths directly, so the file outside drive C gets a read-only
  // attribute through the machine. The check at the end of each case uses it to prove that no
  // delete cleared the attribute through a link.
  ASSERT_TRUE(platform::SetFileAttributes(L"Z:" + platform::Utf8ToWide(outside) + L"/file.txt",
                                          platform::kFileAttributeReadOnly));
  struct Case {
    const char* name;
    std::function<bool()> remove;
    bool root_is_link;
  };
  // Two helpers, each run once on a tree holding links and once on a root that is itself a link to
  // the outside folder.
  const Case cases[] = {
      {"DeleteFolderContents", [] { return DeleteFolderContents(L"C:\\pkg"); }, false},
      {"DeleteTreeAnsi", [] { return DeleteTreeAnsi("C:\\pkg", true); }, false},
      {"DeleteFolderContents of a linked root", [] { return DeleteFolderContents(L"C:\\pkg"); }, true},
      {"DeleteTreeAnsi of a linked root", [] { return DeleteTreeAnsi("C:\\pkg", true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(DriveC());
    if (c.root_is_link) {
      std::filesystem::create_directory_symlink(outside, DriveC() + "/pkg");
    } else {
      Put("pkg/sub/own.txt");
      std::filesystem::create_directory_symlink(outside, DriveC() + "/pkg/sub/to_outside");
      std::filesystem::create_symlink(outside + "/file.txt", DriveC() + "/pkg/to_file");
      // A link to a folder that does not exist checks that a dangling link is removed as well.
      std::filesystem::create_directory_symlink(outside + "/gone", DriveC() + "/pkg/dangling");
    }
    // Either kind of root must look like a folder to the machine before the delete, so each helper
    // takes its folder path.
    EXPECT_TRUE(platform::GetFileAttributes(L"C:\\pkg") & platform::kFileAttributeDirectory);

    // Each remove must report success and leave no pkg name behind, while everything under the
    // outside folder keeps its content and attribute.
    EXPECT_TRUE(c.remove());
    EXPECT_FALSE(HostExists(DriveC() + "/pkg"));
    EXPECT_EQ(ReadHostFile(outside + "/keep/deep.txt"), "kept");
    EXPECT_EQ(ReadHostFile(outside + "/file.txt"), "kept");
    // Clearing a linked file's attributes must not have reached the file behind it.
    EXPECT_TRUE(platform::GetFileAttributes(L"Z:" + platform::Utf8ToWide(outside) + L"/file.txt") &
                platform::kFileAttributeReadOnly);
  }
}

TEST_F(FileUtilTest, SizesExtensionsAndResources) {
  Put("s/five.bin", "12345");
  EXPECT_EQ(FileSize(L"C:\\s\\five.bin"), 5);
  // -1 for a missing file and for an empty path.
  EXPECT_EQ(FileSize(L"C:\\s\\missing.bin"), -1);
  EXPECT_EQ(FileSize(L""), -1);
  Put("s/Setup.EXE");
  Put("s/noext");
  struct Case {
    const wchar_t* path;
    const wchar_t* extensions;
    bool result;
  };
  // Extensions match in any case against a ;-separated list, and the file must exist: none.exe has
  // a listed extension but was never made. An empty list matches nothing.
  const Case cases[] = {
      {L"C:\\s\\Setup.EXE", L".exe", true},  {L"C:\\s\\setup.exe", L".dll;.EXE;.msi", true},
      {L"C:\\s\\Setup.EXE", L".dll", false}, {L"C:\\s\\noext", L".exe", false},
      {L"C:\\s\\none.exe", L".exe", false},  {L"", L".exe", false},
      {L"C:\\s\\Setup.EXE", L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)) + " " +
                 testing::PrintToString(std::wstring(c.extensions)));
    EXPECT_EQ(HasExtension(c.path, c.extensions), c.result);
  }
  // The type and name are given in lower case and still find the resource; only the word tamber in
  // its content is checked.
  EXPECT_TRUE(WriteResourceToFile(L"C:\\s\\settings.xml", L"xml", L"custom_setting"));
  EXPECT_NE(ReadHostFile(DriveC() + "/s/settings.xml").find("tamber"), std::string::npos);
  EXPECT_FALSE(WriteResourceToFile(L"C:\\s\\none.bin", L"XML", L"NO_SUCH_RESOURCE"));
  // A missing resource leaves no file behind.
  EXPECT_FALSE(HostExists(DriveC() + "/s/none.bin"));
  // A drive the machine lacks makes the write fail.
  EXPECT_FALSE(WriteResourceToFile(L"Q:\\x.xml", L"XML", L"CUSTOM_SETTING"));

  // The file is created at once, under the user's AppData\Local\Temp, with the prefix at the start
  // of its name.
  const std::wstring temp = CreateUniqueTempFile(L"GH_");
  ASSERT_FALSE(temp.empty());
  EXPECT_NE(temp.find(L"\\AppData\\Local\\Temp\\GH_"), std::wstring::npos);
  EXPECT_TRUE(platform::PathExists(temp));
}

}  // namespace
}  // namespace sysutil
