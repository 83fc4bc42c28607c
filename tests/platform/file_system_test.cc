#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file.h"
#include "platform/file_finder.h"
#include "platform/machine.h"
#include "platform/machine_root_fixture.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

class FileSystemTest : public MachineRootFixture {
 protected:
  // Writes bytes to a path relative to drive C's host folder, creating parent folders; the default
  // content "x" is enough for tests that only need the file to exist.
  void Put(const std::string& relative, const std::string& bytes = "x") {
    WriteHostFile(DriveC() + "/" + relative, bytes);
  }
};

TEST_F(FileSystemTest, FileOpenedWithoutSharingCannotBeWrittenOrDeleted) {
  Put("data/package.7z", "1234");
  File holder;
  // The holder asks for write access and shares nothing, so every later open or delete of this
  // file must fail until it is closed.
  ASSERT_TRUE(holder.Open(L"C:\\data\\package.7z", FileAccess::kWrite, FileShare::kNone,
                          CreateDisposition::kOpenExisting));
  File other;
  // A different spelling of case still reaches the same file, so the lock applies and the error is
  // a sharing violation rather than not-found.
  EXPECT_FALSE(other.Open(L"C:\\DATA\\Package.7z", FileAccess::kWrite, FileShare::kReadWrite,
                          CreateDisposition::kOpenExisting));
  EXPECT_EQ(GetLastError(), kErrorSharingViolation);
  // Even a plain read is refused: FileShare::kNone admits no second open of any kind.
  EXPECT_FALSE(other.Open(L"C:\\data\\package.7z", FileAccess::kRead, FileShare::kReadWrite,
                          CreateDisposition::kOpenExisting));
  EXPECT_FALSE(DeleteFile(L"C:\\data\\package.7z"));
  EXPECT_EQ(GetLastError(), kErrorSharingViolation);

  // A rename is allowed; the lock goes with the file and the old name is free.
  ASSERT_TRUE(MoveFileEx(L"C:\\data\\package.7z", L"C:\\data\\package.7z.tmp", 0));
  // The lock moved with the renamed file, so deleting it under the new name still fails.
  EXPECT_FALSE(DeleteFile(L"C:\\data\\package.7z.tmp"));
  // The old name is free again, so a new, unlocked file can be created and deleted there.
  Put("data/package.7z", "new");
  EXPECT_TRUE(DeleteFile(L"C:\\data\\package.7z"));

  ASSERT_TRUE(holder.Close());
  // Deleting only succeeds once the holder's handle is closed.
  EXPECT_TRUE(DeleteFile(L"C:\\data\\package.7z.tmp"));
}

TEST_F(FileSystemTest, SharedReadKeepsWritersOutButLetsReadersIn) {
  Put("log.txt", "abc");
  File writer;
  ASSERT_TRUE(
      writer.Open(L"C:\\log.txt", FileAccess::kWrite, FileShare::kRead, CreateDisposition::kOpenAlways));
  File reader;
  ASSERT_TRUE(reader.Open(L"C:\\log.txt", FileAccess::kRead, FileShare::kReadWrite,
                          CreateDisposition::kOpenExisting));
  char buffer[8];
  EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), 3);
  File second_writer;
  // The writer shares only reading, so a second write access is refused even though this open
  // itself shares everything.
  EXPECT_FALSE(second_writer.Open(L"C:\\log.txt", FileAccess::kWrite, FileShare::kReadWrite,
                                  CreateDisposition::kOpenExisting));
  // A second open in the same process counts like one from another process.
  File exclusive;
  EXPECT_FALSE(
      exclusive.Open(L"C:\\log.txt", FileAccess::kWrite, FileShare::kNone, CreateDisposition::kOpenExisting));
}

// The sharing rules of CreateFileW, across opens in any process: what the first open does and
// shares decides which second opens and deletes get through.
TEST_F(FileSystemTest, SharingModesDecideSecondOpensAndDeletes) {
  // Each case opens the file twice and records whether the second open and a later delete are
  // expected to succeed. The check runs both ways: the second open must fit what the first shares,
  // and the first's access must fit what the second shares.
  struct Case {
    const char* name;
    FileAccess first_access;
    FileShare first_share;
    FileAccess second_access;
    FileShare second_share;
    bool second_opens;
    bool deletes;
  };
  const Case cases[] = {
      {"reader sharing all", FileAccess::kRead, FileShare::kAll, FileAccess::kWrite, FileShare::kAll, true,
       true},
      {"reader without delete sharing", FileAccess::kRead, FileShare::kReadWrite, FileAccess::kRead,
       FileShare::kReadWrite, true, false},
      {"writer sharing read", FileAccess::kWrite, FileShare::kRead, FileAccess::kRead, FileShare::kReadWrite,
       true, false},
      {"writer sharing read, second writer", FileAccess::kWrite, FileShare::kRead, FileAccess::kWrite,
       FileShare::kReadWrite, false, false},
      {"reader, second denies reading", FileAccess::kRead, FileShare::kAll, FileAccess::kWrite,
       FileShare::kWrite, false, true},
      {"writer, second denies writing", FileAccess::kWrite, FileShare::kAll, FileAccess::kRead,
       FileShare::kRead, false, true},
      {"nothing shared", FileAccess::kRead, FileShare::kNone, FileAccess::kRead, FileShare::kAll, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recreated on each pass because the previous pass ends by deleting it.
    Put("shared.bin", "1234");
    File first;
    ASSERT_TRUE(
        first.Open(L"C:\\shared.bin", c.first_access, c.first_share, CreateDisposition::kOpenExisting));
    File second;
    EXPECT_EQ(
        second.Open(L"C:\\SHARED.bin", c.second_access, c.second_share, CreateDisposition::kOpenExisting),
        c.second_opens);
    if (!c.second_opens) {
      EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    }
    // The second handle is closed before the delete, so only the first open's sharing decides
    // whether the delete succeeds.
    second.Close();
    EXPECT_EQ(DeleteFile(L"C:\\shared.bin"), c.deletes);
    if (!c.deletes) {
      EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    }
    first.Close();
    // Cleanup only; when the delete above already succeeded this call fails, and its result is
    // ignored.
    DeleteFile(L"C:\\shared.bin");
  }
}

// Windows refuses "*" and "?" in file names; no operation creates or finds such a file.
TEST_F(FileSystemTest, WildcardsAreRefusedInNames) {
  // The third name carries the wildcard in a folder part, so the check covers every component and
  // not just the last one.
  for (const wchar_t* name : {L"C:\\a*b", L"C:\\a?b", L"C:\\dir*\\x.txt"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    File file;
    EXPECT_FALSE(file.Open(name, FileAccess::kWrite, FileShare::kNone, CreateDisposition::kCreateAlways));
    EXPECT_EQ(GetLastError(), kErrorInvalidName);
    EXPECT_FALSE(CreateDirectory(name));
    EXPECT_EQ(GetLastError(), kErrorInvalidName);
    EXPECT_FALSE(MoveFileEx(L"C:\\Windows", name, 0));
    EXPECT_EQ(GetLastError(), kErrorInvalidName);
  }
  // Walks the host tree afterwards, so a call that reported failure yet still created something
  // would be caught here.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DriveC()))
    EXPECT_EQ(entry.path().filename().string().find_first_of("*?"), std::string::npos) << entry.path();
}

// Two processes race for an open that shares nothing: the check and the claim are one step, so
// they never both hold the file.
TEST_F(FileSystemTest, ExclusiveOpensInTwoProcessesNeverOverlap) {
  Put("contended.bin", "x");
  const std::string marker = DriveC() + "/holder";
  // After fork, both parent and child run the same loop, each opening the file exclusively 300
  // times.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  int overlaps = 0;
  int held = 0;
  for (int i = 0; i < 300; ++i) {
    File file;
    if (!file.Open(L"C:\\contended.bin", FileAccess::kReadWrite, FileShare::kNone,
                   CreateDisposition::kOpenExisting)) {
      continue;
    }
    ++held;
    // Only a holder creates the marker; a second holder at the same moment finds it there.
    const int fd = open(marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) {
      ++overlaps;
    } else {
      close(fd);
      // The marker is removed while the file is still held, since the File is only closed at the
      // end of the iteration.
      unlink(marker.c_str());
    }
  }
  if (child == 0)
    _exit(overlaps == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw two holders";
  EXPECT_EQ(overlaps, 0);
  // Only the parent's count is checked here; it proves the loop really took the file at least once
  // rather than failing every open.
  EXPECT_GT(held, 0);
}

TEST_F(FileSystemTest, RunningImageCannotBeDeletedButCanBeRenamed) {
  const std::wstring exe = InstallChild(L"C:\\Program Files\\Corvane\\bin\\Kova.exe");
  // The child program is started with a long sleep so that its image stays in use for the rest of
  // the checks.
  std::unique_ptr<Process> child = Process::Launch(L"\"" + exe + L"\" sleep 60000", {});
  ASSERT_TRUE(child) << GetLastError();
  EXPECT_FALSE(DeleteFile(exe));
  // A running image refuses deletion with access denied, not with a sharing violation.
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  File writer;
  EXPECT_FALSE(writer.Open(exe, FileAccess::kWrite, FileShare::kReadWrite, CreateDisposition::kOpenExisting));
  // Renaming is allowed; the image stays locked under the new name, and the old name no longer
  // exists.
  ASSERT_TRUE(MoveFileEx(exe, exe + L".tmp", kMoveFileReplaceExisting));
  EXPECT_FALSE(DeleteFile(exe + L".tmp"));
  EXPECT_FALSE(PathExists(exe));
  ASSERT_TRUE(child->Terminate());
  EXPECT_EQ(child->Wait(-1), Process::WaitResult::kExited);
  // Once the child has been terminated and waited for, the renamed image can be deleted.
  EXPECT_TRUE(DeleteFile(exe + L".tmp"));
}

TEST_F(FileSystemTest, ReadOnlyFilesAndAttributes) {
  Put("ro.txt");
  // Read-only and hidden are set together; the checks below rely only on the read-only bit.
  ASSERT_TRUE(SetFileAttributes(L"C:\\ro.txt", kFileAttributeReadOnly | kFileAttributeHidden));
  const uint32_t attributes = GetFileAttributes(L"C:\\ro.txt");
  EXPECT_TRUE(attributes & kFileAttributeReadOnly);
  EXPECT_FALSE(attributes & kFileAttributeDirectory);
  EXPECT_FALSE(DeleteFile(L"C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), kErrorAccessDenied);
  File writer;
  EXPECT_FALSE(
      writer.Open(L"C:\\ro.txt", FileAccess::kWrite, FileShare::kNone, CreateDisposition::kOpenExisting));
  // kFileAttributeNormal replaces every bit, so the attributes read back below are exactly
  // kFileAttributeNormal.
  ASSERT_TRUE(SetFileAttributes(L"C:\\ro.txt", kFileAttributeNormal));
  EXPECT_EQ(GetFileAttributes(L"C:\\ro.txt"), kFileAttributeNormal);
  EXPECT_TRUE(DeleteFile(L"C:\\ro.txt"));
  // A missing file in an existing folder gives file-not-found, while a missing folder in the path
  // gives path-not-found.
  EXPECT_EQ(GetFileAttributes(L"C:\\ro.txt"), kInvalidFileAttributes);
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  EXPECT_EQ(GetFileAttributes(L"C:\\nodir\\x"), kInvalidFileAttributes);
  EXPECT_EQ(GetLastError(), kErrorPathNotFound);
  EXPECT_EQ(GetFileAttributes(L"C:\\Windows"), kFileAttributeDirectory);
}

TEST_F(FileSystemTest, FoldersAndMoves) {
  EXPECT_TRUE(CreateDirectory(L"C:\\a"));
  // Folder names compare without regard to case, so "A" collides with "a".
  EXPECT_FALSE(CreateDirectory(L"C:\\A"));
  EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
  EXPECT_FALSE(CreateDirectory(L"C:\\x\\y"));
  EXPECT_EQ(GetLastError(), kErrorPathNotFound);
  Put("a/f.txt", "one");
  EXPECT_FALSE(RemoveDirectory(L"C:\\a"));
  EXPECT_EQ(GetLastError(), kErrorDirNotEmpty);
  // DeleteFile does not remove folders, even though this one could not be removed as a folder
  // either while it had files in it.
  EXPECT_FALSE(DeleteFile(L"C:\\a"));
  Put("a/g.txt", "two");
  EXPECT_FALSE(MoveFileEx(L"C:\\a\\f.txt", L"C:\\a\\g.txt", 0));
  EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
  // With the replace flag the move overwrites g.txt, so g.txt now holds f.txt's contents "one".
  EXPECT_TRUE(MoveFileEx(L"C:\\a\\f.txt", L"C:\\a\\g.txt", kMoveFileReplaceExisting));
  EXPECT_EQ(ReadHostFile(DriveC() + "/a/g.txt"), "one");
  EXPECT_TRUE(CopyFile(L"C:\\a\\g.txt", L"C:\\a\\h.txt", true));
  // The third argument refuses an existing target, so the second copy to h.txt fails.
  EXPECT_FALSE(CopyFile(L"C:\\a\\g.txt", L"C:\\a\\h.txt", true));
  EXPECT_FALSE(MoveFileEx(L"C:\\a\\missing", L"C:\\a\\m", 0));
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  EXPECT_FALSE(DeleteFile(L""));
  EXPECT_FALSE(DeleteFile(L"Q:\\x"));
  EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

TEST_F(FileSystemTest, DeletesAtRestartAreRecordedAndCarriedOut) {
  Put("old/a.tmp");
  Put("old/b.txt");
  // An empty target records a delete rather than a move.
  ASSERT_TRUE(MoveFileEx(L"C:\\old\\a.tmp", L"", kMoveFileDelayUntilReboot));
  // Given with a lower-case drive letter; only its target is checked below.
  ASSERT_TRUE(MoveFileEx(L"c:\\old\\b.txt", L"C:\\old\\c.txt", kMoveFileDelayUntilReboot));
  const auto pending = PendingFileOperations();
  // Entries are kept in the order they were recorded: the delete first, then the move.
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].from, L"C:\\old\\a.tmp");
  EXPECT_EQ(pending[0].to, L"");
  EXPECT_EQ(pending[1].to, L"C:\\old\\c.txt");
  EXPECT_TRUE(HostExists(DriveC() + "/old/a.tmp"));  // Nothing happens before the restart.
  // Returns the number of operations carried out; afterwards a.tmp is gone and b.txt has become
  // c.txt.
  EXPECT_EQ(PerformPendingFileOperations(), 2);
  EXPECT_FALSE(HostExists(DriveC() + "/old/a.tmp"));
  EXPECT_TRUE(HostExists(DriveC() + "/old/c.txt"));
  EXPECT_TRUE(PendingFileOperations().empty());
}

TEST_F(FileSystemTest, FinderMatchesWildcardsWithoutRegardToCase) {
  Put("f/Setup.EXE");
  Put("f/readme");
  Put("f/sub/x.txt");
  // Collects every name the finder reports for a pattern and sorts them, because the order of the
  // search is not checked. Sorting compares code units, so "Setup.EXE" sorts before "readme"
  // because upper-case letters come first.
  auto list = [](const std::wstring& pattern) {
    std::vector<std::wstring> names;
    FileFinder finder;
    for (bool more = finder.First(pattern); more; more = finder.Next())
      names.push_back(finder.data().name);
    std::sort(names.begin(), names.end());
    return names;
  };
  // "." and ".." are reported as well, and "*.*" also matches names that have no dot, such as
  // "readme" and "sub".
  EXPECT_EQ(list(L"C:\\f\\*.*"), (std::vector<std::wstring>{L".", L"..", L"Setup.EXE", L"readme", L"sub"}));
  // A doubled forward slash works as a single separator.
  EXPECT_EQ(list(L"C:\\f//*"), (std::vector<std::wstring>{L".", L"..", L"Setup.EXE", L"readme", L"sub"}));
  // Both the folder name and the extension match without regard to case.
  EXPECT_EQ(list(L"C:\\F\\*.exe"), (std::vector<std::wstring>{L"Setup.EXE"}));
  EXPECT_EQ(list(L"C:\\f\\s?b"), (std::vector<std::wstring>{L"sub"}));
  EXPECT_TRUE(list(L"C:\\f\\*.dll").empty());
  EXPECT_TRUE(list(L"C:\\nowhere\\*.*").empty());
  EXPECT_TRUE(MatchesWildcard(L"readme", L"*.*"));
  EXPECT_TRUE(MatchesWildcard(L"a.b.c", L"*.c"));
  // "?" stands for exactly one character, so it cannot match the three-character "a.b".
  EXPECT_FALSE(MatchesWildcard(L"a.b", L"?"));
}

TEST_F(FileSystemTest, SpecialFoldersAndTemporaryFiles) {
  const std::wstring user = L"C:\\Users\\" + CurrentMachine()->user_name;
  struct Case {
    int csidl;
    std::wstring path;
  };
  // The expected path for each folder id; the user folders are built from the machine's user name.
  const Case cases[] = {
      {kCsidlStartMenu, user + L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
      {kCsidlDesktopDirectory, user + L"\\Desktop"},
      {kCsidlAppData, user + L"\\AppData\\Roaming"},
      {kCsidlLocalAppData, user + L"\\AppData\\Local"},
      {kCsidlProgramFiles, L"C:\\Program Files (x86)"},  // A 32-bit program on 64-bit Windows.
      {kCsidlSystem, L"C:\\Windows\\System32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csidl);
    EXPECT_EQ(GetSpecialFolderPath(c.csidl, false), c.path);
  }
  // An id the table does not know gives an empty path, even when the last argument is true.
  EXPECT_EQ(GetSpecialFolderPath(0x7777, true), L"");
  // The create flag makes a missing folder.
  std::filesystem::remove_all(DriveC() + "/Users");
  EXPECT_FALSE(IsDirectory(user + L"\\AppData\\Roaming"));
  // OR-ing kCsidlFlagCreate into the id makes the lookup create the missing folder and its
  // parents.
  EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData | kCsidlFlagCreate, false), user + L"\\AppData\\Roaming");
  EXPECT_TRUE(IsDirectory(user + L"\\AppData\\Roaming"));

  const std::wstring temp = GetTempPath();
  // The temp path ends with a backslash, so file names can be appended to it directly.
  EXPECT_EQ(temp, user + L"\\AppData\\Local\\Temp\\");
  EXPECT_TRUE(IsDirectory(temp));
  std::wstring first, second;
  // A unique value of 0 makes the call choose the name itself and create the file; it returns
  // nonzero on success.
  ASSERT_NE(GetTempFileName(temp, L"TAMBER_", 0, &first), 0u);
  ASSERT_NE(GetTempFileName(temp, L"TAMBER_", 0, &second), 0u);
  EXPECT_NE(first, second);
  for (const std::wstring& name : {first, second}) {
    // Only the first three characters of the prefix are used, so "TAMBER_" becomes "TAM".
    EXPECT_EQ(name.substr(0, temp.size() + 3), temp + L"TAM");
    EXPECT_EQ(name.substr(name.size() - 4), L".tmp");
    EXPECT_TRUE(PathExists(name));
  }
  std::wstring fixed;
  // A nonzero unique value is returned as given and written in hex as the name, here GH_ABC.tmp,
  // and no file is created.
  EXPECT_EQ(GetTempFileName(temp, L"GH_", 0xABC, &fixed), 0xABCu);
  EXPECT_EQ(fixed, temp + L"GH_ABC.tmp");
  EXPECT_FALSE(PathExists(fixed));
  // A temp folder that does not exist makes the call fail with 0.
  EXPECT_EQ(GetTempFileName(L"C:\\NoSuchFolder", L"GH_", 0, &fixed), 0u);
}

}  // namespace
}  // namespace platform
