/*
 * Runs a helper child program through RunProcess and checks exit codes, captured output streams,
 * path translation in arguments, timeouts and start failures. It then checks process lookup by
 * image name, image paths, and how device paths map to drive letters. SetUp installs the child at
 * a C: path. Line quotes that path and adds arguments, and the child's first argument picks what
 * it does. Calls that could hang go through RunWithWatchdog, which aborts the whole test program
 * after 60 seconds.
 */
#include "sysutil/process_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/machine_root_fixture.h"
#include "platform/process.h"
#include "platform/process_snapshot.h"

namespace sysutil {
namespace {

class ProcessUtilTest : public platform::MachineRootFixture {
 protected:
  void SetUp() override {
    MachineRootFixture::SetUp();
    child_ = InstallChild(L"C:\\Program Files\\Corvane\\bin\\child.exe");
  }
  // Quoting keeps the space in Program Files inside one argument.
  std::wstring Line(const std::wstring& arguments) { return L"\"" + child_ + L"\" " + arguments; }

  // Runs RunProcess on another thread and fails instead of hanging.
  bool RunWithWatchdog(const std::wstring& line,
                       int64_t timeout_ms,
                       int* code,
                       std::string* out,
                       std::string* err) {
    // The lambda captures the arguments by reference. They stay valid because this function either
    // gets the result or aborts before returning.
    auto result =
        std::async(std::launch::async, [&] { return RunProcess(line, timeout_ms, code, out, err); });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "RunProcess did not return";
      // The program aborts instead of returning, because the future's destructor would otherwise
      // wait on the stuck thread.
      std::abort();
    }
    return result.get();
  }

  std::wstring child_;
};

TEST_F(ProcessUtilTest, ExitCodeAndBothStreamsByteForByte) {
  // out is preset to "kept:" to show that captured output is appended to it. code starts at 1 so
  // that the 7 shows it was written.
  int code = 1;
  std::string out = "kept:", err;
  ASSERT_TRUE(RunWithWatchdog(Line(L"streams"), 0, &code, &out, &err));
  EXPECT_EQ(code, 7);
  // The length 14 is given so that the embedded NUL and 0xFF bytes are compared: 5 preset, 6 text,
  // then NUL, 0xFF and newline. The error stream keeps its CR LF as is.
  EXPECT_EQ(out, std::string("kept:to out\0\xFF\n", 14));
  EXPECT_EQ(err, "to err\r\n");
  for (int expected : {0, 1, 109, 255}) {
    SCOPED_TRACE(expected);
    code = -1;
    // Null stream pointers are accepted, and the exit code is still returned for every value up to
    // 255.
    ASSERT_TRUE(RunWithWatchdog(Line(L"exit " + std::to_wstring(expected)), 10000, &code, nullptr, nullptr));
    EXPECT_EQ(code, expected);
  }
}

// Without translation, the child gets the Windows paths as written, with the quotes removed. With
// kTranslated, C: paths become host paths under DriveC() with forward slashes, even when they are
// glued to -o. The child prints each argument in brackets.
TEST_F(ProcessUtilTest, HostProgramsCanGetHostPaths) {
  int code = -1;
  std::string out;
  const std::wstring line = Line(L"args x -y \"C:\\p k.7z\" -o\"C:\\Program Files\\Corvane\" -r");
  ASSERT_TRUE(RunProcess(line, 10000, &code, &out, nullptr));
  EXPECT_EQ(out, "[x][-y][C:\\p k.7z][-oC:\\Program Files\\Corvane][-r]");
  out.clear();
  ASSERT_TRUE(RunProcess(line, 10000, &code, &out, nullptr, ArgumentPaths::kTranslated));
  EXPECT_EQ(out, "[x][-y][" + DriveC() + "/p k.7z][-o" + DriveC() + "/Program Files/Corvane][-r]");
}

// 1 MiB on standard output must be read while the child runs. Every 4,099th byte is checked
// against the a..z cycle; for example, byte 4099 is 'a' + 17 = 'r'.
TEST_F(ProcessUtilTest, ATalkativeChildDoesNotBlock) {
  int code = -1;
  std::string out, err;
  ASSERT_TRUE(RunWithWatchdog(Line(L"out 1048576"), 0, &code, &out, &err));
  EXPECT_EQ(code, 0);
  ASSERT_EQ(out.size(), 1048576u);
  for (size_t i = 0; i < out.size(); i += 4099)
    ASSERT_EQ(out[i], static_cast<char>('a' + i % 26)) << i;
  EXPECT_EQ(err, "");
}

TEST_F(ProcessUtilTest, TimeOutGives301AndEndsTheChild) {
  int code = -1;
  std::string out, err;
  // A 100 ms limit on a 60-second sleep makes RunProcess return false with kRunProcessTimedOut as
  // the code. The upper-case lookup below then finds no process left.
  EXPECT_FALSE(RunWithWatchdog(Line(L"sleep 60000"), 100, &code, &out, &err));
  EXPECT_EQ(code, kRunProcessTimedOut);
  EXPECT_EQ(out, "");
  // The child was ended before RunProcess returned: the next step never meets it.
  EXPECT_TRUE(FindProcessIds(L"CHILD.EXE").empty());
}

// A missing program, an empty command line and an unmapped drive each return false. code keeps its
// preset 42.
TEST_F(ProcessUtilTest, ProgramsThatCannotStart) {
  int code = 42;
  std::string out, err;
  EXPECT_FALSE(RunWithWatchdog(L"\"C:\\no\\such.exe\" x", 0, &code, &out, &err));
  EXPECT_EQ(code, 42);
  EXPECT_FALSE(RunWithWatchdog(L"", 0, &code, &out, &err));
  EXPECT_FALSE(RunWithWatchdog(L"Q:\\tool.exe", 0, &code, &out, &err));
  EXPECT_EQ(code, 42);
}

TEST_F(ProcessUtilTest, ImagePathsAndDevices) {
  std::unique_ptr<platform::Process> p = platform::Process::Launch(Line(L"sleep 60000"), {});
  ASSERT_TRUE(p);
  // Name lookup ignores case and returns only the launched child's id.
  EXPECT_EQ(FindProcessIds(L"Child.exe"), std::vector<uint32_t>{p->id()});
  EXPECT_TRUE(FindProcessIds(L"Corvane.exe").empty());
  std::wstring path;
  ASSERT_TRUE(ProcessImagePath(p->id(), &path));
  EXPECT_EQ(path, L"C:\\Program Files\\Corvane\\bin\\child.exe");
  EXPECT_NE(path.find(L"\\Corvane\\bin\\"), std::wstring::npos);

  // Drive C: without a device name: its device query fails.
  WriteMachineIni("[drive C]\nhost_folder = drive_c\ndevice =\n[drive Z]\nhost_folder = /\n");
  // path is preset, so the empty result shows that a failed lookup clears it.
  path = L"stale";
  EXPECT_FALSE(ProcessImagePath(p->id(), &path));
  EXPECT_EQ(path, L"");
  // An id that no process has fails.
  EXPECT_FALSE(ProcessImagePath(999999999u, &path));
  // The child is ended and waited for, so it does not outlive the test.
  p->Terminate();
  p->Wait(-1);
}

// Drives are tried in order. A: with no device does not stop the search, but E: with no device
// does, so F:'s volume 7 is never reached. A device name must match a whole path component,
// ignoring case: volume 25 is not taken for volume 2. The bare device gives "C:". On failure, the
// output receives the input unchanged, and an empty input gives empty.
TEST_F(ProcessUtilTest, DevicePathsToDrivePaths) {
  WriteMachineIni(
      "[drive A]\nhost_folder = a\ndevice =\n"
      "[drive C]\nhost_folder = drive_c\ndevice = \\Device\\HarddiskVolume2\n"
      "[drive D]\nhost_folder = d\ndevice = \\Device\\HarddiskVolume25\n"
      "[drive E]\nhost_folder = e\ndevice =\n"
      "[drive F]\nhost_folder = f\ndevice = \\Device\\HarddiskVolume7\n");
  struct Case {
    const wchar_t* device_path;
    bool found;
    const wchar_t* drive_path;
  };
  const Case cases[] = {
      {L"\\Device\\HarddiskVolume2\\Program Files\\x.exe", true, L"C:\\Program Files\\x.exe"},
      {L"\\device\\harddiskvolume2\\y", true, L"C:\\y"},
      {L"\\Device\\HarddiskVolume2", true, L"C:"},
      {L"\\Device\\HarddiskVolume25\\z", true, L"D:\\z"},                         // Not claimed by volume 2.
      {L"\\Device\\HarddiskVolume9\\z", false, L"\\Device\\HarddiskVolume9\\z"},  // Stops at E:.
      {L"\\Device\\HarddiskVolume7\\z", false, L"\\Device\\HarddiskVolume7\\z"},  // F: comes after E:.
      {L"", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.device_path)));
    std::wstring out = L"junk";
    EXPECT_EQ(DevicePathToDrivePath(c.device_path, &out), c.found);
    EXPECT_EQ(out, c.drive_path);
  }
}

}  // namespace
}  // namespace sysutil
