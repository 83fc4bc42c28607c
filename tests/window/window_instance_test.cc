// Two processes of one machine: the second finds the first's message-only window by class and
// title, reads its user data and posts it a message, the way a second installer hands over to the
// running one.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/window_api.h"
#include "window/window_test_support.h"

namespace {

using namespace platform;

constexpr UINT kShowExisting = 0x1120D;
constexpr LONG_PTR kInstanceMarker = 0x6F9E139A;
constexpr wchar_t kClass[] = L"CorvaneDownloaderWindow";
constexpr wchar_t kTitle[] = L"2907A16F9AC14024BC6D4DDA369011CD";

// The other process, started with its window's user data; reads its lines.
class OtherInstance {
 public:
  explicit OtherInstance(const std::string& user_data) {
    const char* build = std::getenv("CORVANE_BUILD_DIR");
    const std::string helper = std::string(build ? build : ".") + "/tests/window/window_instance_helper";
    const std::string command =
        "'" + helper + "' CorvaneDownloaderWindow 2907A16F9AC14024BC6D4DDA369011CD " + user_data;
    pipe_ = popen(command.c_str(), "r");
  }
  ~OtherInstance() {
    if (pipe_)
      Finish();
  }
  std::string ReadLine() {
    char line[256] = {};
    if (!pipe_ || !std::fgets(line, sizeof(line), pipe_))
      return {};
    std::string text(line);
    if (!text.empty() && text.back() == '\n')
      text.pop_back();
    return text;
  }
  // The exit code of the other process.
  int Finish() {
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  FILE* pipe_ = nullptr;
};

// The running-instance check of the start-up: class and title found among the message-only windows,
// a live window, and the user data marker.
HWND FindRunningInstance() {
  HWND hwnd = FindWindowEx(HWND_MESSAGE, nullptr, kClass, kTitle);
  if (!hwnd || !IsWindow(hwnd) || GetWindowLongPtr(hwnd, GWLP_USERDATA) != kInstanceMarker)
    return nullptr;
  return hwnd;
}

class InstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("CORVANE_UI", "headless", 1);
    root_ = window_test::UseTemporaryMachine();
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(InstanceTest, SecondProcessFindsTheFirstAndItsMessageArrives) {
  EXPECT_EQ(FindRunningInstance(), nullptr);  // nobody runs yet
  OtherInstance first("0x6F9E139A");
  ASSERT_EQ(first.ReadLine(), "READY");
  HWND found = FindRunningInstance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(GetClassName(found), kClass);
  EXPECT_EQ(GetWindowText(found), kTitle);
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, kClass, L"another title"), nullptr);
  ASSERT_TRUE(PostMessage(found, kShowExisting, 0, 0));
  EXPECT_EQ(first.ReadLine(), "GOT 0 0");
  EXPECT_EQ(first.Finish(), 7);
  // Its process is gone, and so is the window.
  EXPECT_FALSE(IsWindow(found));
  EXPECT_FALSE(PostMessage(found, kShowExisting, 0, 0));
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, kClass, kTitle), nullptr);
}

TEST_F(InstanceTest, AWindowWithOtherUserDataIsNotTheRunningInstance) {
  OtherInstance stranger("0x1234");
  ASSERT_EQ(stranger.ReadLine(), "READY");
  HWND hwnd = FindWindowEx(HWND_MESSAGE, nullptr, kClass, kTitle);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0x1234);
  EXPECT_EQ(FindRunningInstance(), nullptr);
  // Let it go.
  PostMessage(hwnd, kShowExisting, 1, 2);
  EXPECT_EQ(stranger.ReadLine(), "GOT 1 2");
  EXPECT_EQ(stranger.Finish(), 7);
}

}  // namespace
