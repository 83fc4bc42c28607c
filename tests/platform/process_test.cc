#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/machine_root_fixture.h"
#include "platform/path_translation.h"
#include "platform/process_snapshot.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

class ProcessTest : public MachineRootFixture {
 protected:
  std::string Run(const std::wstring& command_line, uint32_t* exit_code) {
    AnonymousPipe out;
    EXPECT_TRUE(out.Create());
    LaunchOptions options;
    options.std_output = &out;
    std::unique_ptr<Process> p = Process::Launch(command_line, options);
    out.CloseWriteEnd();
    if (!p)
      return "<not started>";
    std::string text;
    char buffer[256];
    for (int64_t n; (n = out.Read(buffer, sizeof(buffer))) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(p->Wait(-1), Process::WaitResult::kExited);
    EXPECT_TRUE(p->GetExitCode(exit_code));
    return text;
  }
};

TEST_F(ProcessTest, FindsProgramsByWindowsRules) {
  InstallChild(L"C:\\Program Files\\My App\\child.exe");
  InstallChild(L"C:\\Windows\\System32\\tool.exe");
  uint32_t code = 0;
  // Unquoted with blanks: tried at each blank; ".exe" added.
  EXPECT_EQ(Run(L"C:\\Program Files\\My App\\child args \"a b\" c", &code), "[a b][c]");
  // Quoted, with the trailing blank Windows ignores, and another case.
  EXPECT_EQ(Run(L"\"c:\\program files\\my app\\CHILD.EXE \" args x\\\"y", &code), "[x\"y]");
  // A bare name is found in System32.
  EXPECT_EQ(Run(L"tool exit 5", &code), "");
  EXPECT_EQ(code, 5u);
  // Arguments are passed as they are, Windows paths included.
  EXPECT_EQ(Run(L"tool args -o\"C:\\Program Files\\Corvane\" -r", &code),
            "[-oC:\\Program Files\\Corvane][-r]");
}

TEST_F(ProcessTest, MissingProgramsAndBadLinesFail) {
  EXPECT_EQ(Process::Launch(L"C:\\nothing\\here.exe", {}), nullptr);
  EXPECT_EQ(GetLastError(), kErrorFileNotFound);
  EXPECT_EQ(Process::Launch(L"", {}), nullptr);
  EXPECT_EQ(Process::Launch(L"   ", {}), nullptr);
  EXPECT_EQ(Process::Launch(L"Q:\\x.exe", {}), nullptr);
  // A file that is no program.
  WriteHostFile(DriveC() + "/notes.exe", "just text");
  EXPECT_EQ(Process::Launch(L"C:\\notes.exe", {}), nullptr);
}

TEST_F(ProcessTest, WaitTimesOutAndSnapshotSeesTheChild) {
  const std::wstring exe = InstallChild(L"C:\\Program Files\\Corvane\\bin\\KovaVMHandle.exe");
  std::unique_ptr<Process> p = Process::Launch(L"\"" + exe + L"\" sleep 60000", {});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Wait(50), Process::WaitResult::kTimedOut);
  uint32_t code = 0;
  ASSERT_TRUE(p->GetExitCode(&code));
  EXPECT_EQ(code, kStillActive);

  bool seen = false;
  for (const ProcessEntry& e : SnapshotProcesses()) {
    if (e.id == p->id()) {
      seen = true;
      EXPECT_EQ(e.exe_file, L"KovaVMHandle.exe");
    }
  }
  EXPECT_TRUE(seen);
  std::wstring path;
  ASSERT_TRUE(QueryFullProcessImageName(p->id(), &path));
  EXPECT_EQ(path, exe);
  ASSERT_TRUE(GetProcessImageFileName(p->id(), &path));
  EXPECT_EQ(path, L"\\Device\\HarddiskVolume2\\Program Files\\Corvane\\bin\\KovaVMHandle.exe");

  ASSERT_TRUE(p->Terminate());
  EXPECT_EQ(p->Wait(-1), Process::WaitResult::kExited);
  ASSERT_TRUE(p->GetExitCode(&code));
  EXPECT_EQ(code, 128u + 9u);
  EXPECT_FALSE(QueryFullProcessImageName(p->id(), &path));
}

}  // namespace
}  // namespace platform
