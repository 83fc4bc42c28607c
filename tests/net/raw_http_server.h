// Test support: a one-shot HTTP server on loopback that keeps the exact bytes of the request it
// receives and answers with fixed bytes, for checks that the local services cannot make (the
// header bytes as sent, answers no real server gives).
#ifndef TESTS_NET_RAW_HTTP_SERVER_H_
#define TESTS_NET_RAW_HTTP_SERVER_H_

#include <boost/asio.hpp>
#include <mutex>
#include <string>
#include <thread>

namespace net_test {

class RawHttpServer {
 public:
  // Serves one connection: reads the request head, writes `answer`, closes.
  explicit RawHttpServer(std::string answer)
      : answer_(std::move(answer)),
        acceptor_(context_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawHttpServer() {
    // A blocking accept is not woken by closing the acceptor: connect once to let it finish.
    boost::system::error_code ignored;
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket wake(context);
    wake.connect(acceptor_.local_endpoint(), ignored);
    wake.close(ignored);
    thread_.join();
  }

  int port() const { return acceptor_.local_endpoint().port(); }
  std::string url(const std::string& path = "/package") const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
  }
  std::string request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

 private:
  void Serve() {
    boost::system::error_code error;
    boost::asio::ip::tcp::socket socket(context_);
    acceptor_.accept(socket, error);
    if (error)
      return;
    boost::asio::streambuf head;
    boost::asio::read_until(socket, head, "\r\n\r\n", error);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request_.assign(boost::asio::buffers_begin(head.data()), boost::asio::buffers_end(head.data()));
    }
    boost::asio::write(socket, boost::asio::buffer(answer_), error);
    socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, error);
    socket.close(error);
  }

  std::string answer_;
  boost::asio::io_context context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::mutex mutex_;
  std::string request_;
};

}  // namespace net_test

#endif  // TESTS_NET_RAW_HTTP_SERVER_H_
