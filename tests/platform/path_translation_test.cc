/*
 * Tests the translation between Windows paths and host paths on a fixture machine root. The tests
 * cover name matching without regard to case against what is on disk, normalization, the error for
 * each kind of bad path, and the reverse direction, with Z: covering host paths outside the
 * drives. They also cover paths embedded in command-line arguments, machines with no Z: drive,
 * relative paths resolved against the current directory, and the module's own file name.
 */
#include "platform/path_translation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/machine_root_fixture.h"
#include "platform/module.h"

namespace platform {
namespace {

class PathTranslationTest : public MachineRootFixture {};

TEST_F(PathTranslationTest, WindowsToHost) {
  // Creates the real spellings on disk, so that differently cased input can be matched against
  // them.
  std::filesystem::create_directories(DriveC() + "/Program Files (x86)/Corvane/bin");
  struct Case {
    const wchar_t* windows;
    std::string host;
  };
  const Case cases[] = {
      {L"C:\\", DriveC() + "/"},
      {L"C:\\Windows\\System32", DriveC() + "/Windows/System32"},
      // Names resolve without regard to case to the spelling on disk.
      {L"c:\\WINDOWS\\system32", DriveC() + "/Windows/System32"},
      {L"C:\\program files (X86)\\corvane\\BIN\\Corvane.exe",
       DriveC() + "/Program Files (x86)/Corvane/bin/Corvane.exe"},
      // A missing name keeps the spelling given; so does everything after it.
      {L"C:\\Windows\\NewDir\\Sub", DriveC() + "/Windows/NewDir/Sub"},
      {L"C:/Windows//System32/", DriveC() + "/Windows/System32/"},
      {L"C:\\Windows\\..\\Windows\\.\\System32", DriveC() + "/Windows/System32"},
      {L"C:\\..\\..\\Windows", DriveC() + "/Windows"},
      // Trailing blanks and dots of a name are dropped, as Windows drops them.
      {L"C:\\data\\7za.exe ", DriveC() + "/data/7za.exe"},
      {L"C:\\data.\\x", DriveC() + "/data/x"},
      {L"Z:\\tmp", "/tmp"},
      {L"z:\\", "/"},
      {L"\\\\?\\C:\\Windows", DriveC() + "/Windows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.windows)));
    const TranslatedPath t = WindowsToHostPath(c.windows);
    ASSERT_TRUE(t) << PathErrorMessage(t.error);
    EXPECT_EQ(t.host_path, c.host);
  }
}

TEST_F(PathTranslationTest, BadPathsGiveClearErrors) {
  const std::wstring long_name(300, L'a');
  struct Case {
    std::wstring windows;
    PathError error;
  };
  const Case cases[] = {
      {L"", PathError::kEmpty},
      {L"C:\\" + std::wstring(257, L'a'), PathError::kTooLong},  // 260 characters.
      {L"C:\\" + long_name, PathError::kTooLong},
      {L"Q:\\x", PathError::kUnmappedDrive},
      {L"\\\\server\\share\\x", PathError::kUnmappedDrive},
      {L"C:\\a|b", PathError::kInvalidName},
      {L"C:\\a\\b:c", PathError::kInvalidName},
      // Wildcards stand only in search patterns (FileFinder); no file is ever named with one.
      {L"C:\\a\\b*", PathError::kInvalidName},
      {L"C:\\a*b\\c", PathError::kInvalidName},
      {L"C:\\a?b", PathError::kInvalidName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.windows));
    const TranslatedPath t = WindowsToHostPath(c.windows);
    EXPECT_EQ(t.error, c.error);
    // A host path is returned only on success; every error leaves it empty and has a non-empty
    // message.
    EXPECT_EQ(t.host_path.empty(), c.error != PathError::kNone);
    EXPECT_NE(std::string(PathErrorMessage(c.error)), "");
  }
  // 259 characters are fine.
  EXPECT_TRUE(WindowsToHostPath(L"C:\\" + std::wstring(256, L'a')));
  // The long form has no limit.
  EXPECT_TRUE(WindowsToHostPath(L"\\\\?\\C:\\" + long_name));
}

TEST_F(PathTranslationTest, HostToWindows) {
  struct Case {
    std::string host;
    const wchar_t* windows;
  };
  const Case cases[] = {
      {DriveC(), L"C:\\"},
      {DriveC() + "/Program Files/Corvane", L"C:\\Program Files\\Corvane"},
      {DriveC() + "/./Windows/../Users", L"C:\\Users"},
      {"/usr/bin", L"Z:\\usr\\bin"},
      {"/", L"Z:\\"},
      {root_ + "/machine.ini", nullptr},  // Outside drive_c: the Z: form.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // The Z: form is built from the host path itself, then every slash is turned into a backslash.
    const std::wstring expected = c.windows ? c.windows : L"Z:" + std::wstring(c.host.begin(), c.host.end());
    std::wstring expected_backslashes = expected;
    for (wchar_t& ch : expected_backslashes) {
      if (ch == L'/')
        ch = L'\\';
    }
    EXPECT_EQ(HostToWindowsPath(c.host), expected_backslashes);
  }
}

TEST_F(PathTranslationTest, PathsInsideArgumentsForHostPrograms) {
  const std::pair<const wchar_t*, std::string> cases[] = {
      {L"C:\\Program Files\\Corvane", DriveC() + "/Program Files/Corvane"},
      {L"-oC:\\Program Files\\Corvane", "-o" + DriveC() + "/Program Files/Corvane"},
      {L"-installpath:c:\\windows", "-installpath:" + DriveC() + "/Windows"},
      {L"-r", "-r"},
      {L"x", "x"},
      {L"abc:\\x", "abc:\\x"},            // No drive letter.
      {L"Q:\\unmapped", "Q:\\unmapped"},  // Left as written.
      {L"caf\u00e9", "caf\xC3\xA9"},
  };
  for (const auto& [argument, expected] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(argument)));
    EXPECT_EQ(TranslateArgumentPaths(argument), expected);
  }
}

TEST_F(PathTranslationTest, MachineWithoutZDriveHasNoFormForOtherHostPaths) {
  // This machine maps only C and D, so host paths outside them have no Windows form and Z: is
  // unmapped.
  WriteMachineIni("[drive C]\nhost_folder = drive_c\n[drive D]\nhost_folder = " + root_ + "/d\n");
  EXPECT_EQ(HostToWindowsPath("/usr/bin"), L"");
  EXPECT_EQ(HostToWindowsPath(root_ + "/d/x"), L"D:\\x");
  EXPECT_EQ(WindowsToHostPath(L"Z:\\usr").error, PathError::kUnmappedDrive);
  EXPECT_EQ(WindowsToHostPath(L"d:\\Games").host_path, root_ + "/d/Games");
}

TEST_F(PathTranslationTest, RelativePathsFollowTheCurrentDirectory) {
  ASSERT_TRUE(SetCurrentDirectory(L"C:\\Windows"));
  EXPECT_EQ(GetCurrentDirectory(), L"C:\\Windows");
  EXPECT_EQ(GetFullPathName(L"System32\\x.dll"), L"C:\\Windows\\System32\\x.dll");
  EXPECT_EQ(GetFullPathName(L"..\\Users"), L"C:\\Users");
  EXPECT_EQ(GetFullPathName(L"\\ProgramData"), L"C:\\ProgramData");
  // "C:x" has a drive but no root, so it is taken relative to the current directory on that drive.
  EXPECT_EQ(GetFullPathName(L"C:x"), L"C:\\Windows\\x");
  uint32_t error = 0;
  EXPECT_FALSE(SetCurrentDirectory(L"C:\\NoSuchFolder", &error));
  // The error code comes back through the optional out-parameter.
  EXPECT_EQ(error, 3u);  // ERROR_PATH_NOT_FOUND
  EXPECT_FALSE(SetCurrentDirectory(L"", &error));
}

TEST_F(PathTranslationTest, ModuleFileNameIsAWindowsPath) {
  const std::wstring module = GetModuleFileName(GetModuleHandle());
  ASSERT_GE(module.size(), 3u);
  // The test binary lives outside the machine's drives, so its name comes back in the Z: form.
  EXPECT_EQ(module.substr(0, 3), L"Z:\\");
  EXPECT_NE(module.find(L"platform_tests"), std::wstring::npos);
  const TranslatedPath back = WindowsToHostPath(module);
  // Translating the name back must reach the running executable itself.
  EXPECT_TRUE(std::filesystem::equivalent(back.host_path, "/proc/self/exe"));
  EXPECT_EQ(GetModuleFileName(nullptr), L"");
}

}  // namespace
}  // namespace platform
