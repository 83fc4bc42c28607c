// The real installer's window on an X display (run under xvfb-run): a clicked-through installation
// photographed in each view (main, custom, download with progress, installing, complete), in
// English and in Chinese, into <build>/artifacts/workflow-gui/. xdotool gives the clicks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "workflow_run.h"

namespace workflow_test {
namespace {

namespace fs = std::filesystem;

constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr auto kLimit = std::chrono::seconds(60);

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

// Polls `condition` until it holds or the limit passes.
template <class Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry WindowGeometry(const std::string& id) {
  Geometry g;
  std::istringstream in(Capture("xdotool getwindowgeometry --shell " + id));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
      continue;
    const int value = std::atoi(line.c_str() + eq + 1);
    const std::string key = line.substr(0, eq);
    if (key == "X")
      g.x = value;
    else if (key == "Y")
      g.y = value;
    else if (key == "WIDTH")
      g.width = value;
    else if (key == "HEIGHT")
      g.height = value;
  }
  return g;
}

// What the screen shows of the window.
bool Photograph(const std::string& id, const std::string& path) {
  const Geometry g = WindowGeometry(id);
  std::ostringstream command;
  command << "import -window root -crop " << g.width << "x" << g.height << "+" << g.x << "+" << g.y << " '"
          << path << "' 2>/dev/null";
  return std::system(command.str().c_str()) == 0;
}

void Click(const std::string& id, int x, int y) {
  std::system(("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
               " click 1 >/dev/null 2>&1")
                  .c_str());
}

TEST(WorkflowGuiTest, ViewsOfAClickedInstallation) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    GTEST_SKIP() << "no X display";
  const std::string artifacts = std::string(std::getenv("CORVANE_BUILD_DIR")) + "/artifacts/workflow-gui";
  fs::create_directories(artifacts);
  for (const std::string language : {"lan_en", "lan_cn"}) {
    SCOPED_TRACE(language);
    WorkflowRun run(MachineSpec{}, {"--slow", "6144"});
    ASSERT_TRUE(run.ready()) << run.error();
    const int pid = run.Launch({"-lan:" + language, "-debug"}, "CORVANE_UI=gtk");
    ASSERT_GT(pid, 0);
    const std::string window =
        Capture("timeout 60 xdotool search --sync --onlyvisible --name Corvane | head -1");
    ASSERT_FALSE(window.empty());
    auto logged = [&](const char* text) { return run.Log().find(text) != std::string::npos; };
    auto picture = [&](const char* view) {
      EXPECT_TRUE(Photograph(window, artifacts + "/" + language + "-" + view + ".png")) << view;
    };
    // Install is enabled once the earlier installation was looked for; the range test comes later.
    ASSERT_TRUE(WaitUntil([&] { return logged("Server supports multi-threaded download"); }));
    picture("main");
    Click(window, 538, 376);  // the Custom link
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(window).height == 516; }));
    picture("custom");
    Click(window, 620, 484);  // the arrow that folds the panel
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(window).height == 412; }));
    Click(window, 326, 314);  // Install
    ASSERT_TRUE(WaitUntil([&] { return logged("Start Multi thread Download"); }));
    // Some of the package has come in (the services send it slowly).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    picture("download");
    ASSERT_TRUE(WaitUntil([&] { return logged("Start Extract File"); }));
    picture("installing");
    ASSERT_TRUE(WaitUntil([&] { return logged("Start to set regedit"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    picture("complete");
    Click(window, 626, 26);  // Close on the complete view ends the installer
    EXPECT_EQ(WorkflowRun::WaitForExit(pid), 1);
    EXPECT_TRUE(fs::exists(run.Host("C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe")));
  }
}

}  // namespace
}  // namespace workflow_test
