// "open" through the shell: web addresses recorded and handed to the desktop, programs started with
// their parameters and folder, documents and folders recorded, the restart through cmd.exe
// recorded by the machine's command processor instead of restarting anything.
#include "platform/shell_execute.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "platform/machine_root_fixture.h"
#include "platform/path_translation.h"
#include "platform/system32_programs.h"

namespace platform {
namespace {

// Polls until `done` holds; generous, since a loaded machine may start children slowly.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ShellExecuteTest : public MachineRootFixture {
 protected:
  // A host program (a script without extension) that writes its folder and arguments to `out`.
  void WriteMarkerProgram(const std::string& host_path, const std::string& out) {
    WriteHostFile(host_path, "#!/bin/sh\necho \"$PWD|$*\" > \"" + out + ".tmp\" && mv \"" + out +
                                 ".tmp\" \"" + out + "\"\n");
    chmod(host_path.c_str(), 0755);
  }
};

TEST_F(ShellExecuteTest, WebAddressesAreRecordedWithoutADesktop) {
  ScopedEnv ui("CORVANE_UI", "headless");
  ScopedEnv display("DISPLAY", ":0");
  EXPECT_FALSE(HasDesktopSession());
  EXPECT_EQ(ShellExecute(L"open", L"https://www.corvane.example/faq?lang=en", L"", L"", 1),
            kShellExecuteSucceeded);
  EXPECT_EQ(ShellExecute(L"", L"mailto:help@corvane.example", L"", L"", 1), kShellExecuteSucceeded);
  EXPECT_EQ(OpenedAddresses(), (std::vector<std::wstring>{L"https://www.corvane.example/faq?lang=en",
                                                          L"mailto:help@corvane.example"}));
}

TEST_F(ShellExecuteTest, WebAddressesGoToXdgOpenInADesktopSession) {
  // A stand-in xdg-open first on PATH tells what it was given.
  const std::string bin = root_ + "/host-bin";
  const std::string seen = root_ + "/xdg-open-seen";
  WriteHostFile(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" > \"" + seen + ".tmp\" && mv \"" + seen +
                                       ".tmp\" \"" + seen + "\"\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  const std::string path = bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  ScopedEnv path_env("PATH", path.c_str());
  ScopedEnv ui("CORVANE_UI", nullptr);
  ScopedEnv display("DISPLAY", ":42");
  ASSERT_TRUE(HasDesktopSession());

  EXPECT_EQ(ShellExecute(L"open", L"http://127.0.0.1:8080/official", L"", L"", 1), kShellExecuteSucceeded);
  ASSERT_TRUE(WaitFor([&] { return HostExists(seen); }));
  EXPECT_EQ(ReadHostFile(seen), "http://127.0.0.1:8080/official\n");
  EXPECT_EQ(OpenedAddresses(), std::vector<std::wstring>{L"http://127.0.0.1:8080/official"});
}

TEST_F(ShellExecuteTest, ProgramsStartWithTheirParametersInTheirFolder) {
  const std::string out = root_ + "/marker-out";
  WriteMarkerProgram(DriveC() + "/Tools/marker", out);
  std::filesystem::create_directories(DriveC() + "/Work Folder");
  EXPECT_EQ(ShellExecute(L"open", L"c:\\tools\\MARKER", L"-a \"two words\"", L"C:\\Work Folder", 0),
            kShellExecuteSucceeded);
  ASSERT_TRUE(WaitFor([&] { return HostExists(out); }));
  EXPECT_EQ(ReadHostFile(out), DriveC() + "/Work Folder|-a two words\n");
  EXPECT_TRUE(OpenedAddresses().empty());  // Programs are started, not recorded.

  // A bare name is found in the given folder.
  std::filesystem::remove(out);
  EXPECT_EQ(ShellExecute(L"open", L"marker", L"x", L"C:\\Tools", 0), kShellExecuteSucceeded);
  ASSERT_TRUE(WaitFor([&] { return HostExists(out); }));
  EXPECT_EQ(ReadHostFile(out), DriveC() + "/Tools|x\n");
}

TEST_F(ShellExecuteTest, RestartThroughCmdIsRecordedByTheCommandProcessor) {
  ASSERT_FALSE(HostExists(DriveC() + "/Windows/System32/cmd.exe"));
  EXPECT_EQ(ShellExecute(L"open", L"cmd.exe", L"/C shutdown /r /t 0", L"", 0), kShellExecuteSucceeded);
  ASSERT_TRUE(WaitFor([] { return !RestartRequests().empty(); }));
  const auto requests = RestartRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("\trestart\tshutdown /r /t 0"), std::string::npos) << requests[0];
  EXPECT_TRUE(HostExists(DriveC() + "/Windows/System32/cmd.exe"));

  // The installed copy is used from then on, by its full name too.
  EXPECT_EQ(ShellExecute(L"open", L"C:\\Windows\\System32\\cmd.exe", L"/C shutdown /a", L"", 0),
            kShellExecuteSucceeded);
  ASSERT_TRUE(WaitFor([] { return RestartRequests().size() == 2; }));
  EXPECT_NE(RestartRequests()[1].find("\tabort\t"), std::string::npos);
}

TEST_F(ShellExecuteTest, DocumentsAndFoldersAreRecordedByTheirWindowsPath) {
  ScopedEnv ui("CORVANE_UI", "headless");
  WriteHostFile(DriveC() + "/Docs/Read Me.txt", "hello");
  EXPECT_EQ(ShellExecute(L"open", L"c:\\docs\\read me.txt", L"", L"", 1), kShellExecuteSucceeded);
  EXPECT_EQ(ShellExecute(L"open", L"Read Me.txt", L"", L"C:\\Docs", 1), kShellExecuteSucceeded);
  EXPECT_EQ(ShellExecute(L"open", L"C:\\Docs", L"", L"", 1), kShellExecuteSucceeded);
  const auto opened = OpenedAddresses();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], L"C:\\Docs\\Read Me.txt");
  EXPECT_EQ(opened[1], L"C:\\Docs\\Read Me.txt");
  EXPECT_EQ(opened[2], L"C:\\Docs");
}

TEST_F(ShellExecuteTest, FailuresGiveTheShellsErrorNumbers) {
  struct Row {
    const wchar_t* verb;
    const wchar_t* file;
    uint32_t expected;
  };
  const Row rows[] = {
      {L"open", L"", kShellErrorFileNotFound},
      {L"print", L"https://www.corvane.example/", kShellErrorNoAssociation},
      {L"open", L"C:\\missing.txt", kShellErrorFileNotFound},
      {L"open", L"C:\\missing\\tool.exe", kShellErrorFileNotFound},
      {L"open", L"Q:\\unmapped.txt", kShellErrorFileNotFound},
      {L"open", L"C:\\bad\"quote.exe", kShellErrorFileNotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
    EXPECT_EQ(ShellExecute(row.verb, row.file, L"", L"", 1), row.expected);
  }
  EXPECT_TRUE(OpenedAddresses().empty());
}

// Without the build folder's name in the environment the program is still found: embedded, or in
// the build folder this test runs from.
TEST_F(ShellExecuteTest, CommandProcessorIsFoundWithoutHints) {
  ScopedEnv build("CORVANE_BUILD_DIR", nullptr);
  ScopedEnv named("CORVANE_SYSTEM32_CMD", "/nonexistent/cmd");
  std::string error;
  ASSERT_TRUE(EnsureCommandProcessor(&error)) << error;
  EXPECT_TRUE(HostExists(DriveC() + "/Windows/System32/cmd.exe"));
  // An existing copy is kept.
  WriteHostFile(DriveC() + "/Windows/System32/cmd.exe", "own");
  ASSERT_TRUE(EnsureCommandProcessor(&error));
  EXPECT_EQ(ReadHostFile(DriveC() + "/Windows/System32/cmd.exe"), "own");
}

}  // namespace
}  // namespace platform
