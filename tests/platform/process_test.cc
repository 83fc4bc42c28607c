/*
 * Tests starting and inspecting processes on the emulated machine. Run sends a launched program's
 * standard output into an anonymous pipe, drains the pipe to end of file, then waits and fetches
 * the exit code. The tests install a child program with InstallChild and pass it a first word such
 * as args, exit or sleep, then check its output or exit code. Other tests check failures for
 * missing or invalid programs, wait timeouts, the process snapshot and image-name queries, and
 * that the snapshot leaves out processes tied to another machine root.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/machine.h"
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
    // This process's copy of the write end must be closed before reading, or Read would never see
    // end of file. It is closed even when the launch failed.
    out.CloseWriteEnd();
    if (!p)
      return "<not started>";
    std::string text;
    char buffer[256];
    // Reads until Read returns 0 or a negative value. Draining before Wait keeps a child that
    // writes a lot from blocking on a full pipe.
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
  // Empty and blank-only command lines fail.
  EXPECT_EQ(Process::Launch(L"", {}), nullptr);
  EXPECT_EQ(Process::Launch(L"   ", {}), nullptr);
  // A drive with no mapping fails as well.
  EXPECT_EQ(Process::Launch(L"Q:\\x.exe", {}), nullptr);
  // A file that is no program.
  WriteHostFile(DriveC() + "/notes.exe", "just text");
  // A file whose name ends in .exe but that holds no program is refused.
  EXPECT_EQ(Process::Launch(L"C:\\notes.exe", {}), nullptr);
}

TEST_F(ProcessTest, WaitTimesOutAndSnapshotSeesTheChild) {
  const std::wstring exe = InstallChild(L"C:\\Program Files\\Corvane\\bin\\KovaVMHandle.exe");
  std::unique_ptr<Process> p = Process::Launch(L"\"" + exe + L"\" sleep 60000", {});
  ASSERT_TRUE(p);
  // The child sleeps far longer than the 50 ms wait.
  EXPECT_EQ(p->Wait(50), Process::WaitResult::kTimedOut);
  uint32_t code = 0;
  ASSERT_TRUE(p->GetExitCode(&code));
  // A process still running reports kStillActive as its exit code.
  EXPECT_EQ(code, kStillActive);

  bool seen = false;
  for (const ProcessEntry& e : SnapshotProcesses()) {
    if (e.id == p->id()) {
      seen = true;
      // exe_file holds only the file name, not the full path.
      EXPECT_EQ(e.exe_file, L"KovaVMHandle.exe");
    }
  }
  EXPECT_TRUE(seen);
  std::wstring path;
  ASSERT_TRUE(QueryFullProcessImageName(p->id(), &path));
  EXPECT_EQ(path, exe);
  ASSERT_TRUE(GetProcessImageFileName(p->id(), &path));
  // GetProcessImageFileName gives the device form of the path, with drive C: shown as that volume
  // device.
  EXPECT_EQ(path, L"\\Device\\HarddiskVolume2\\Program Files\\Corvane\\bin\\KovaVMHandle.exe");

  ASSERT_TRUE(p->Terminate());
  EXPECT_EQ(p->Wait(-1), Process::WaitResult::kExited);
  ASSERT_TRUE(p->GetExitCode(&code));
  // The terminated process reports 128 plus the signal number, 9, which gives 137.
  EXPECT_EQ(code, 128u + 9u);
  // Once the process has exited and been waited for, the image-name query fails.
  EXPECT_FALSE(QueryFullProcessImageName(p->id(), &path));
}

// Two machines on one host: a product started for another machine root must not be listed (the
// closing step would end it), while one started for this root is.
TEST_F(ProcessTest, SnapshotListsOnlyThisMachinesProcesses) {
  // Starts /bin/sleep with an environment holding only the machine variable set to the given root.
  auto spawn_sleeper = [](const std::string& machine_root) {
    const std::string env_entry = "CORVANE_MACHINE=" + machine_root;
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
    char* envp[] = {const_cast<char*>(env_entry.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, envp), 0);
    return pid;
  };
  // Appending "/." changes the spelling of the root but names the same folder, and the process
  // must still be listed. The "-elsewhere" root shares this root's text as a prefix but must be
  // left out, so roots are not matched by prefix.
  const pid_t own = spawn_sleeper(MachineRootPath() + "/.");
  const pid_t foreign = spawn_sleeper(MachineRootPath() + "-elsewhere");
  bool own_seen = false;
  bool foreign_seen = false;
  for (const ProcessEntry& e : SnapshotProcesses()) {
    own_seen |= e.id == static_cast<uint32_t>(own);
    foreign_seen |= e.id == static_cast<uint32_t>(foreign);
  }
  EXPECT_TRUE(own_seen);
  EXPECT_FALSE(foreign_seen);
  // Both sleepers are killed and reaped, so none outlives the test.
  for (pid_t pid : {own, foreign}) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace
}  // namespace platform
