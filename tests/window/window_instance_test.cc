// Two processes of one machine: the second finds the first's message-only window by class and
// title, reads its user data and posts it a message, the way a second installer hands over to the
// running one.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  // Looked up again, the same window keeps its record and handle: lookups do not pile up records.
  EXPECT_EQ(FindRunningInstance(), found);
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

// The socket file of the (only) other process of the machine.
std::string SocketOf(const std::string& root) {
  for (const auto& entry : std::filesystem::directory_iterator(root + "/windows")) {
    if (entry.path().extension() == ".sock")
      return entry.path().string();
  }
  return {};
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  return address;
}

// Connects and returns the socket, or -1.
int ConnectTo(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Connections that never send a request must not keep a second installer from handing over: the
// running one answers each connection on its own.
TEST_F(InstanceTest, StalledConnectionsDoNotHoldUpTheHandOver) {
  OtherInstance first("0x6F9E139A");
  ASSERT_EQ(first.ReadLine(), "READY");
  const sockaddr_un address = AddressOf(SocketOf(root_));
  std::vector<int> stalled;
  for (int i = 0; i < 4; ++i) {
    stalled.push_back(ConnectTo(address));
    ASSERT_GE(stalled.back(), 0);
  }
  HWND found = FindRunningInstance();
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(PostMessage(found, kShowExisting, 0, 0));
  EXPECT_EQ(first.ReadLine(), "GOT 0 0");
  for (int fd : stalled)
    close(fd);
  EXPECT_EQ(first.Finish(), 7);
}

// Another user's process can neither find the running installer nor post to it: the folder of the
// sockets is private, and even where it is reachable the installer answers only its own user.
TEST_F(InstanceTest, AnotherUsersProcessIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "acting as another user needs root";
  OtherInstance first("0x6F9E139A");
  ASSERT_EQ(first.ReadLine(), "READY");
  struct stat st;
  ASSERT_EQ(stat((root_ + "/windows").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Opened up by hand, as an abstract socket would be: the user check must still hold.
  const std::string socket_file = SocketOf(root_);
  chmod(root_.c_str(), 0755);
  chmod((root_ + "/windows").c_str(), 0755);
  chmod(socket_file.c_str(), 0777);
  const sockaddr_un address = AddressOf(socket_file);
  const char request[] = "POST 1 70157 5 6\nFIND - -\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(2);
    const int fd = ConnectTo(address);
    if (fd < 0)
      _exit(3);
    // The installer may already have closed the refused connection: a write must not end the child
    // with SIGPIPE.
    (void)!send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
    char reply[64];
    const ssize_t n = read(fd, reply, sizeof(reply));
    _exit(n > 0 ? 1 : 0);  // Any answer is a failure.
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not become another user, 3: no connection";

  // The installer's own user still hands over, and the message that arrives is its, not the other's.
  HWND found = FindRunningInstance();
  ASSERT_NE(found, nullptr);
  ASSERT_TRUE(PostMessage(found, kShowExisting, 0, 0));
  EXPECT_EQ(first.ReadLine(), "GOT 0 0");
  EXPECT_EQ(first.Finish(), 7);
}

}  // namespace
