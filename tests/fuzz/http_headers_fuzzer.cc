// HTTP answer headers as the fetch engine reads them: the input is the whole answer a server sends
// (status line, headers, body) to a real transfer over loopback; the engine's header reader
// decides the status and Content-Length the fetch requests judge.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "net/internal/http_transfer.h"

namespace {

// Answers every connection with the current input, then waits for the client to hang up so that
// the answer is never cut off by a reset. A redirect to this server gets the same answer again.
class AnswerServer {
 public:
  AnswerServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      fuzz::Fail(__FILE__, __LINE__, "listening on loopback");
    }
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  void SetAnswer(std::string answer) {
    std::lock_guard<std::mutex> hold(lock_);
    answer_ = std::move(answer);
  }
  int port() const { return port_; }

 private:
  void Serve() {
    for (;;) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0)
        continue;
      std::string answer;
      {
        std::lock_guard<std::mutex> hold(lock_);
        answer = answer_;
      }
      fuzz::SendAll(connection, answer);
      ::shutdown(connection, SHUT_WR);
      timeval wait{1, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
      fuzz::ReceiveAll(connection);
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex lock_;
  std::string answer_;
};

AnswerServer* g_server = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MachineRoot();  // no [network] routes: the address is used as it is
  // A redirect to any other host goes to a proxy that refuses at once instead of to the network.
  for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
    setenv(name, "http://127.0.0.1:9", 1);
  setenv("no_proxy", "127.0.0.1", 1);
  unsetenv("NO_PROXY");
  g_server = new AnswerServer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_server->SetAnswer(std::string(fuzz::AsText(data, size)));
  const std::atomic<bool> cancelled{false};
  net::internal::HttpTransfer transfer(&cancelled);
  transfer.SetReadSize(16385);
  // What the fetch requests look at once the headers are in.
  std::string status;
  std::optional<int64_t> length;
  const auto on_headers = [&] {
    status = transfer.status_text();
    length = transfer.content_length();
    return status == "200" || status == "206";
  };
  const auto on_body = [](const char*, size_t) { return true; };
  transfer.Perform("http://127.0.0.1:" + std::to_string(g_server->port()) + "/package", on_headers, on_body);

  // A status line libcurl lets through may hold any bytes; whatever is not exactly "200" or "206"
  // is refused above. A length is a length.
  FUZZ_CHECK(!length || *length >= 0);
  return 0;
}
