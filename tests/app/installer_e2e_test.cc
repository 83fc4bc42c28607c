// The installer binary on a machine root of its own: what a run leaves in the log, and the
// hand-over to an instance that already runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_window_seam.h"
#include "app/run_settings.h"
#include "app/utility_window.h"
#include "app_test_machine.h"
#include "window_test_support.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

class InstallerBinaryTest : public AppMachineTest {
 protected:
  // Runs the installer with `arguments` (each passed as one word) and returns its exit code, or -1
  // when it did not end within the watchdog's two minutes.
  int RunInstaller(const std::vector<std::string>& arguments, const std::string& extra_env = "") {
    const char* build_dir = std::getenv("CORVANE_BUILD_DIR");
    EXPECT_NE(build_dir, nullptr);
    if (!build_dir)
      return -1;
    // The run now shows the main window; its input script leaves at once (Close, then Yes), so the
    // start of the run is what the log holds first.
    const std::string script = root_ + "/leave.txt";
    std::ofstream(script) << "click id_close\nwait id_btn_ok\nclick id_btn_ok\n";
    std::ostringstream command;
    command << "env CORVANE_MACHINE='" << root_ << "' CORVANE_UI=headless CORVANE_UI_SCRIPT='" << script
            << "' " << extra_env << " timeout 120 '" << build_dir << "/src/installer/corvane-installer'";
    for (const std::string& argument : arguments)
      command << " '" << argument << "'";
    command << " >/dev/null 2>&1";
    const int status = std::system(command.str().c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 124)
      return -1;
    return WEXITSTATUS(status);
  }

  std::string WorkFolder() const {
    return root_ + "/drive_c/Users/Tester/AppData/Local/Corvane/CorvaneDownloader";
  }

  std::vector<std::string> LogLines(const std::string& name = "0.log") const {
    std::vector<std::string> lines;
    std::istringstream in(ReadHostFile(WorkFolder() + "/" + name));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      // Drop the time field: "<y>.<m>.<d> hh:mm:ss:mmm ".
      const size_t blank = line.find(' ', line.find(' ') + 1);
      lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return lines;
  }
};

TEST_F(InstallerBinaryTest, FreshMachineWritesTheStartOfTheRunToFileZero) {
  EXPECT_EQ(RunInstaller({}), 1);
  ASSERT_TRUE(fs::exists(WorkFolder() + "/0.log"));
  EXPECT_FALSE(fs::exists(WorkFolder() + "/1.log"));
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "###########################################");
  EXPECT_EQ(lines[1], "downloader start:OS language:1033    0");
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("Param Path:"), std::string::npos) << "debug-only lines stay out";
  // The prompt table's temporary copy is not left behind.
  const std::string temp = root_ + "/drive_c/Users/Tester/AppData/Local/Temp";
  ASSERT_TRUE(fs::is_directory(temp));
  for (const fs::directory_entry& entry : fs::directory_iterator(temp))
    ADD_FAILURE() << "left in the temporary folder: " << entry.path();
}

TEST_F(InstallerBinaryTest, DebugRunAddsItsLinesAndSourcePositions) {
  UseMachine({.language_id = "0x0411"});
  EXPECT_EQ(RunInstaller({"-installpath:E:\\X", "-lan:lan_th"}, "JumruiyQutcm4391=on"), 1);
  const std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 4u);
  auto without_source = [](const std::string& line) {
    EXPECT_NE(line.find("\tDoApp("), std::string::npos) << line;
    return line.substr(0, line.find('\t'));
  };
  EXPECT_EQ(without_source(lines[0]), "###########################################");
  // The system language is remembered; "-lan:lan_th" keeps the Japanese built-in row.
  EXPECT_EQ(without_source(lines[1]), "downloader start:OS language:1041    3");
  // "内网版程序启动,版本为国际版" in GB2312, byte for byte.
  EXPECT_EQ(
      without_source(lines[2]),
      "\xC4\xDA\xCD\xF8\xB0\xE6\xB3\xCC\xD0\xF2\xC6\xF4\xB6\xAF,\xB0\xE6\xB1\xBE\xCE\xAA\xB9\xFA\xBC\xCA"
      "\xB0\xE6");
  EXPECT_EQ(without_source(lines[3]), "Param Path:E:\\X");
}

TEST_F(InstallerBinaryTest, SecondRunContinuesTheSameFile) {
  EXPECT_EQ(RunInstaller({}), 1);
  EXPECT_EQ(RunInstaller({"-auto"}), 1);
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "###########################################"), 2);
  EXPECT_FALSE(fs::exists(WorkFolder() + "/1.log"));
}

TEST_F(InstallerBinaryTest, SecondInstanceHandsOverAndEnds) {
  // This process plays the running installer: its hidden window carries the instance identity.
  auto window = base::MakeRefCounted<FakeMainWindow>(true);
  app::StartupHooks hooks;
  hooks.create_main_window = [window] { return base::scoped_refptr<app::IMainWindow>(window.get()); };
  app::SetStartupHooks(std::move(hooks));
  app::GetRunSettings().window_class = L"CorvaneDownloaderWindow";
  ASSERT_TRUE(app::CUtilityWindow::Get().Create());

  EXPECT_EQ(RunInstaller({"-debug"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return window->show_existing_ == 1; }));
  EXPECT_FALSE(fs::exists(WorkFolder())) << "the second instance writes no log";

  app::CUtilityWindow::Get().Destroy();
  app::SetStartupHooks({});
}

}  // namespace
}  // namespace app_test
