#include "platform/ui/internal/instance_directory.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/machine.h"
#include "platform/text_encoding.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform::internal {
namespace {

// A process that stops answering must not hang the one asking.
constexpr int kReplyTimeoutSeconds = 2;
// The longest request or reply line; class names and titles are short.
constexpr std::size_t kMaxLine = 16 * 1024;
// Addresses starting with '@' are in the abstract socket namespace (used when the machine root's
// path is too long for a socket file name).
constexpr char kAbstractPrefix = '@';
// Requests answered at once; a connection beyond them is closed unanswered rather than queued, so
// that a process holding connections open cannot make the others wait.
constexpr int kMaxConcurrentRequests = 16;

std::atomic<int> g_active_requests{0};

// Only processes of the same user may find, query or post to this process's windows (and this
// process talks only to such processes): the peer's credentials come from the kernel.
bool PeerIsSameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// The folder of the sockets is the user's own and closed to everyone else; a folder that another
// user owns is not used at all.
bool MakePrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    std::fprintf(stderr, "windows: %s is not a folder of this user; other processes cannot be reached\n",
                 path.c_str());
    return false;
  }
  if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
    return false;
  return true;
}

std::string DirectoryPath() {
  return MachineRootPath() + "/windows";
}

// Fields travel as hex of their UTF-8 bytes, so titles may hold any character.
std::string Hex(std::wstring_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : WideToUtf8(text)) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out.empty() ? "-" : out;
}

std::optional<std::wstring> Unhex(const std::string& hex) {
  if (hex == "-")
    return std::wstring();
  if (hex.size() % 2)
    return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9')
        return c - '0';
      if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
      return -1;
    };
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return Utf8ToWide(bytes);
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field)
    fields.push_back(field);
  return fields;
}

bool FillAddress(const std::string& address, sockaddr_un* sa, socklen_t* len) {
  std::memset(sa, 0, sizeof(*sa));
  sa->sun_family = AF_UNIX;
  if (address.size() >= sizeof(sa->sun_path))
    return false;
  std::memcpy(sa->sun_path, address.data(), address.size());
  if (!address.empty() && address[0] == kAbstractPrefix)
    sa->sun_path[0] = '\0';
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> ReadLine(int fd) {
  std::string line;
  char c;
  while (line.size() < kMaxLine) {
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return std::nullopt;
    if (c == '\n')
      return line;
    line.push_back(c);
  }
  return std::nullopt;
}

// One request, one reply.
std::optional<std::string> Ask(const std::string& address, const std::string& request) {
  sockaddr_un sa;
  socklen_t len;
  if (!FillAddress(address, &sa, &len))
    return std::nullopt;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return std::nullopt;
  timeval tv{kReplyTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  std::optional<std::string> reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), len) == 0 && PeerIsSameUser(fd) &&
      WriteAll(fd, request + "\n")) {
    reply = ReadLine(fd);
  }
  ::close(fd);
  return reply;
}

// "OK pid handle class title userdata" for a local message-only window.
std::string Describe(const WindowRecord& r) {
  std::ostringstream out;
  out << "OK " << ::getpid() << ' ' << reinterpret_cast<std::uintptr_t>(r.hwnd) << ' '
      << Hex(r.window_class->name) << ' ' << Hex(r.text) << ' ' << r.user_data;
  return out.str();
}

// The reply to one request; a posted message is delivered only after the reply went out (see Serve).
std::string Answer(const std::string& request, std::function<void()>* after_reply) {
  const std::vector<std::string> f = Split(request);
  if (f.empty())
    return "ERR empty request";
  WindowManager& manager = WindowManager::Get();
  if (f[0] == "FIND" && f.size() == 3) {
    auto wanted_class = Unhex(f[1]);
    auto wanted_title = Unhex(f[2]);
    if (!wanted_class || !wanted_title)
      return "ERR bad text";
    const std::wstring upper_class = UpperCase(*wanted_class);
    for (const auto& record : manager.Snapshot()) {
      std::lock_guard<std::mutex> lock(manager.mu());
      if (record->remote || !record->message_only || !record->alive)
        continue;
      if (!upper_class.empty() && UpperCase(record->window_class->name) != upper_class)
        continue;
      if (!wanted_title->empty() && record->text != *wanted_title)
        continue;
      return Describe(*record);
    }
    return "NONE";
  }
  if ((f[0] == "QUERY" && f.size() == 2) || (f[0] == "POST" && f.size() == 5)) {
    std::uintptr_t value = 0;
    if (std::sscanf(f[1].c_str(), "%zu", &value) != 1)
      return "ERR bad handle";
    const HWND hwnd = reinterpret_cast<HWND>(value);
    auto record = manager.Find(hwnd);
    if (!record || record->remote || !record->message_only)
      return "NONE";
    if (f[0] == "QUERY") {
      std::lock_guard<std::mutex> lock(manager.mu());
      return Describe(*record);
    }
    unsigned long long msg = 0, wparam = 0;
    long long lparam = 0;
    if (std::sscanf(f[2].c_str(), "%llu", &msg) != 1 || std::sscanf(f[3].c_str(), "%llu", &wparam) != 1 ||
        std::sscanf(f[4].c_str(), "%lld", &lparam) != 1) {
      return "ERR bad message";
    }
    *after_reply = [hwnd, msg, wparam, lparam] {
      PostMessage(hwnd, static_cast<UINT>(msg), static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
    };
    return "OK";
  }
  return "ERR unknown request";
}

std::optional<RemoteWindowInfo> ParseDescription(const std::string& reply, const std::string& address) {
  const std::vector<std::string> f = Split(reply);
  if (f.size() != 6 || f[0] != "OK")
    return std::nullopt;
  RemoteWindowInfo info;
  info.address = address;
  unsigned long long handle = 0;
  long long user_data = 0;
  if (std::sscanf(f[1].c_str(), "%d", &info.pid) != 1 || std::sscanf(f[2].c_str(), "%llu", &handle) != 1 ||
      std::sscanf(f[5].c_str(), "%lld", &user_data) != 1) {
    return std::nullopt;
  }
  auto class_name = Unhex(f[3]);
  auto title = Unhex(f[4]);
  if (!class_name || !title)
    return std::nullopt;
  info.handle = handle;
  info.class_name = *class_name;
  info.title = *title;
  info.user_data = static_cast<LONG_PTR>(user_data);
  return info;
}

// One connection: one request, one reply, on a thread of its own.
void AnswerConnection(int fd) {
  {
    timeval tv{kReplyTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
    std::function<void()> after_reply;
    if (auto request = ReadLine(fd))
      WriteAll(fd, Answer(*request, &after_reply) + "\n");
    ::close(fd);
    // A window that ends its process as soon as the message arrives must not cost the poster its
    // answer: the message goes in only once the answer is out.
    if (after_reply)
      after_reply();
  }
  // Counted down only when everything of this connection is gone, so a count of 0 means no answer
  // is still in flight.
  g_active_requests.fetch_sub(1);
}

void Serve(int listener) {
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED)
        continue;
      return;
    }
    if (!PeerIsSameUser(fd)) {
      ::close(fd);  // Another user's process gets nothing: no answer, no message.
      continue;
    }
    // Each connection is answered on its own thread, so one that sends nothing (or slowly) delays
    // no other: a second installer's hand-over never waits behind it.
    if (g_active_requests.fetch_add(1) >= kMaxConcurrentRequests) {
      g_active_requests.fetch_sub(1);
      ::close(fd);
      continue;
    }
    std::thread(&AnswerConnection, fd).detach();
  }
}

std::string g_socket_file;  // removed at exit

void RemoveSocketFile() {
  if (!g_socket_file.empty())
    ::unlink(g_socket_file.c_str());
}

}  // namespace

int ActiveInstanceRequests() {
  return g_active_requests.load();
}

void EnsureInstanceServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string directory = DirectoryPath();
    ::mkdir(MachineRootPath().c_str(), 0755);
    if (!MakePrivateFolder(directory))
      return;
    const std::string pid = std::to_string(::getpid());
    std::string address = directory + "/" + pid + ".sock";
    std::string marker;
    sockaddr_un sa;
    socklen_t len;
    if (!FillAddress(address, &sa, &len)) {
      // Too long for a socket file: an abstract name tied to the root, announced by a marker file.
      address = kAbstractPrefix + std::string("corvane-windows-") +
                std::to_string(std::hash<std::string>()(MachineRootPath())) + "-" + pid;
      marker = directory + "/" + pid + ".abstract";
      if (!FillAddress(address, &sa, &len))
        return;
    } else {
      ::unlink(address.c_str());
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
      return;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), len) != 0 || ::listen(listener, 16) != 0) {
      std::fprintf(stderr, "windows: cannot listen for other processes at %s: %s\n", address.c_str(),
                   std::strerror(errno));
      ::close(listener);
      return;
    }
    if (!marker.empty()) {
      if (FILE* f = std::fopen(marker.c_str(), "w")) {
        std::fputs(address.c_str(), f);
        std::fclose(f);
      }
      g_socket_file = marker;
    } else {
      g_socket_file = address;
    }
    std::atexit(&RemoveSocketFile);
    std::thread(&Serve, listener).detach();
  });
}

std::optional<RemoteWindowInfo> FindRemoteMessageWindow(std::wstring_view class_name,
                                                        std::wstring_view title) {
  const std::string directory = DirectoryPath();
  struct stat st;
  if (::lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return std::nullopt;  // Not this user's folder: nothing in it is trusted.
  DIR* dir = ::opendir(directory.c_str());
  if (!dir)
    return std::nullopt;
  std::vector<std::pair<int, std::string>> candidates;  // pid, file name
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    int pid = 0;
    char suffix[16] = {};
    if (std::sscanf(name.c_str(), "%d.%15s", &pid, suffix) != 2 || pid == ::getpid())
      continue;
    candidates.emplace_back(pid, name);
  }
  ::closedir(dir);
  const std::string request = "FIND " + Hex(class_name) + " " + Hex(title);
  for (const auto& [pid, name] : candidates) {
    const std::string file = directory + "/" + name;
    std::string address = file;
    if (name.ends_with(".abstract")) {
      FILE* f = std::fopen(file.c_str(), "r");
      if (!f)
        continue;
      char buffer[256] = {};
      const std::size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
      std::fclose(f);
      address.assign(buffer, n);
    } else if (!name.ends_with(".sock")) {
      continue;
    }
    auto reply = Ask(address, request);
    if (!reply) {
      // A process that died without cleaning up leaves its file behind; drop it.
      if (::kill(pid, 0) != 0 && errno == ESRCH)
        ::unlink(file.c_str());
      continue;
    }
    if (auto info = ParseDescription(*reply, address))
      return info;
  }
  return std::nullopt;
}

std::optional<RemoteWindowInfo> QueryRemoteWindow(const std::string& address, std::uint64_t handle) {
  auto reply = Ask(address, "QUERY " + std::to_string(handle));
  if (!reply)
    return std::nullopt;
  return ParseDescription(*reply, address);
}

bool PostRemoteMessage(const std::string& address,
                       std::uint64_t handle,
                       UINT msg,
                       WPARAM wparam,
                       LPARAM lparam) {
  std::ostringstream request;
  request << "POST " << handle << ' ' << msg << ' ' << wparam << ' ' << lparam;
  auto reply = Ask(address, request.str());
  return reply && *reply == "OK";
}

}  // namespace platform::internal
