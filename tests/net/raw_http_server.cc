/*
 * Binds a listener on loopback with port 0, reads the port the kernel chose back through
 * getsockname and starts one thread that serves a single connection. That thread reads until the
 * blank line ending the request head, stores the head under the mutex for request(), sends the
 * fixed answer and closes. When any setup step fails a test failure is recorded and no thread is
 * started; the destructor copes with that state.
 */
#include "net/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace net_test {

RawHttpServer::RawHttpServer(std::string answer) : answer_(std::move(answer)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // Any failing step ends setup with port_ left at 0; a listener already opened is closed by the
  // destructor.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on loopback";
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  // Joinable only when setup succeeded and the serving thread was started.
  if (thread_.joinable()) {
    // A blocking accept is not woken by closing the listener: connect once to let it finish.
    int wake = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    close(wake);
    thread_.join();
  }
  if (listener_ >= 0)
    close(listener_);
}

std::string RawHttpServer::request() {
  std::lock_guard<std::mutex> lock(mutex_);
  return request_;
}

void RawHttpServer::Serve() {
  int connection = accept(listener_, nullptr, nullptr);
  if (connection < 0)
    return;
  std::string head;
  char buffer[4096];
  // Loops because the head can arrive over several recv calls; ends early on close or error,
  // keeping what arrived so far.
  while (head.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
    if (n <= 0)
      break;
    head.append(buffer, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request_ = head;
  }
  size_t sent = 0;
  while (sent < answer_.size()) {
    // MSG_NOSIGNAL makes a send to a client that has already closed fail with an error instead of
    // raising SIGPIPE in the test process.
    ssize_t n = send(connection, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
    if (n <= 0)
      break;
    sent += static_cast<size_t>(n);
  }
  // shutdown signals end of data to the client before the descriptor is released.
  shutdown(connection, SHUT_RDWR);
  close(connection);
}

}  // namespace net_test
