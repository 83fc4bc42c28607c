// The instance socket's message line: how a second installer finds the running one and posts it a
// message. The input is "request\nreply": the request goes to this process's own instance window
// over the machine's socket, exactly as another process sends it; the reply is what a fake peer
// answers to a query, read by the asking side. In the request, "$H" stands for the live window's
// handle (a number no mutation would guess).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "platform/ui/internal/instance_directory.h"
#include "platform/ui/window_api.h"

namespace {

constexpr wchar_t kClass[] = L"CorvaneDownloaderWindow";
constexpr wchar_t kTitle[] = L"Corvane";
// The longest request line the instance socket reads.
constexpr size_t kMaxRequest = 16 * 1024;

platform::HWND g_window = nullptr;
std::string g_instance_address;

// Another process's end: answers one request per connection with the current reply.
class FakePeer {
 public:
  explicit FakePeer(std::string path) : path_(std::move(path)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    std::strncpy(sa.sun_path, path_.c_str(), sizeof(sa.sun_path) - 1);
    ::unlink(path_.c_str());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0 || ::listen(listener_, 4) != 0)
      fuzz::Fail(__FILE__, __LINE__, "the fake peer listens");
    std::thread([this] { Serve(); }).detach();
  }
  void SetReply(std::string reply) {
    std::lock_guard<std::mutex> hold(lock_);
    reply_ = std::move(reply);
  }
  const std::string& path() const { return path_; }

 private:
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        continue;
      char c;
      while (fuzz::Receive(fd, &c, 1) == 1 && c != '\n') {
      }
      std::string reply;
      {
        std::lock_guard<std::mutex> hold(lock_);
        reply = reply_;
      }
      fuzz::SendAll(fd, reply);
      ::close(fd);
    }
  }

  std::string path_;
  int listener_ = -1;
  std::mutex lock_;
  std::string reply_;
};

FakePeer* g_peer = nullptr;

// Creation goes the default way; every other message is taken and dropped, so that no posted
// message (a close, a quit) can end the window between runs.
platform::LRESULT IgnoringProc(platform::HWND hwnd,
                               platform::UINT msg,
                               platform::WPARAM wparam,
                               platform::LPARAM lparam) {
  if (msg == platform::WM_NCCREATE || msg == platform::WM_CREATE)
    return platform::DefWindowProc(hwnd, msg, wparam, lparam);
  return 0;
}

// Sends one request to the instance window's process and reads the reply to its end.
std::string Ask(const std::string& request) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::strncpy(sa.sun_path, g_instance_address.c_str(), sizeof(sa.sun_path) - 1);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) == 0 && fuzz::SendAll(fd, request)) {
    ::shutdown(fd, SHUT_WR);
    reply = fuzz::ReceiveAll(fd);
  }
  ::close(fd);
  return reply;
}

// Handles what the request posted, so that nothing piles up from run to run.
void DrainMessages() {
  platform::MSG msg;
  while (platform::PeekMessage(&msg, nullptr, 0, 0, platform::PM_REMOVE))
    platform::DispatchMessage(&msg);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& root = fuzz::MachineRoot();
  setenv("CORVANE_UI", "headless", 1);
  platform::WNDCLASSEXW wc;
  wc.lpfnWndProc = &IgnoringProc;
  wc.lpszClassName = kClass;
  platform::RegisterClassEx(wc);
  g_window = platform::CreateWindowEx(0, kClass, kTitle, 0, 0, 0, 0, 0, platform::HWND_MESSAGE, nullptr);
  if (!g_window)
    fuzz::Fail(__FILE__, __LINE__, "the instance window exists");
  g_instance_address = root + "/windows/" + std::to_string(::getpid()) + ".sock";
  if (!std::filesystem::exists(g_instance_address))
    fuzz::Fail(__FILE__, __LINE__, "the instance socket exists");
  g_peer = new FakePeer(root + "/peer.sock");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const size_t end = input.find('\n');
  std::string request(input.substr(0, end));
  const std::string reply =
      end == std::string_view::npos ? std::string() : std::string(input.substr(end + 1));
  const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(g_window));
  for (size_t at = request.find("$H"); at != std::string::npos; at = request.find("$H", at + handle.size()))
    request.replace(at, 2, handle);

  // The answering side: one line back for every request of a sane length (a longer one is
  // dropped unanswered), and the window stays.
  const std::string answer = Ask(request + "\n");
  if (request.size() < kMaxRequest) {
    FUZZ_CHECK(!answer.empty() && answer.back() == '\n');
    FUZZ_CHECK(answer.find('\n') == answer.size() - 1);
  }
  // The server posts a message only after its answer went out: wait until the connection is
  // finished, so the message is drained here and nothing of this input outlives it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (platform::internal::ActiveInstanceRequests() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  DrainMessages();
  FUZZ_CHECK(platform::IsWindow(g_window));

  // The asking side reads whatever the peer says.
  g_peer->SetReply(reply);
  const auto info = platform::internal::QueryRemoteWindow(g_peer->path(), 1);
  FUZZ_CHECK(!info || info->address == g_peer->path());
  return 0;
}
