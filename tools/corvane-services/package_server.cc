#include "package_server.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace services {

namespace {

constexpr size_t kPieceSize = 64 * 1024;
// When pacing, pieces are small so the rate is smooth within a second.
constexpr size_t kSlowPieceSize = 4 * 1024;

// Parses "bytes=N-" or "bytes=N-M". Anything else (several ranges, suffix ranges, junk) is not a
// range we serve; the caller then answers with the whole file as HTTP allows.
bool ParseRange(const std::string& header, uint64_t* first, uint64_t* last, bool* open_ended) {
  const std::string prefix = "bytes=";
  if (header.compare(0, prefix.size(), prefix) != 0)
    return false;
  const char* p = header.data() + prefix.size();
  const char* end = header.data() + header.size();
  auto r = std::from_chars(p, end, *first);
  if (r.ec != std::errc() || r.ptr == end || *r.ptr != '-')
    return false;
  p = r.ptr + 1;
  if (p == end) {
    *open_ended = true;
    return true;
  }
  *open_ended = false;
  r = std::from_chars(p, end, *last);
  return r.ec == std::errc() && r.ptr == end && *last >= *first;
}

}  // namespace

PackageServer::PackageServer(const ServicesOptions& options, RequestRecorder* recorder)
    : options_(options), recorder_(recorder) {}

PackageServer::~PackageServer() {
  if (fd_ >= 0)
    close(fd_);
}

bool PackageServer::Open(std::string* error) {
  fd_ = open(options_.package_path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "cannot read package " + options_.package_path + ": " +
             (fd_ < 0 ? std::strerror(errno) : "not a regular file");
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  size_t slash = options_.package_path.find_last_of('/');
  name_ = slash == std::string::npos ? options_.package_path : options_.package_path.substr(slash + 1);
  return true;
}

std::string PackageServer::Md5() {
  std::lock_guard<std::mutex> lock(md5_mutex_);
  if (!md5_.empty())
    return md5_;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
  std::vector<char> buffer(1 << 20);
  uint64_t offset = 0;
  while (offset < size_) {
    ssize_t n = pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (n <= 0)
      return std::string();
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n));
    offset += static_cast<uint64_t>(n);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  static const char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < length; ++i) {
    md5_ += kHex[digest[i] >> 4];
    md5_ += kHex[digest[i] & 15];
  }
  return md5_;
}

void PackageServer::Handle(const httplib::Request& request, httplib::Response& response) {
  if (request.matches.size() < 2 || request.matches[1] != name_) {
    response.status = 404;
    response.set_content("no such package\n", "text/plain");
    return;
  }
  const int64_t number = ++request_count_;
  const bool drop = options_.drop_after >= 0 && number % options_.drop_every == 0;

  uint64_t first = 0;
  uint64_t last = 0;
  bool open_ended = true;
  const std::string range_header = request.has_header("Range") ? request.get_header_value("Range") : "";
  const bool ranged = !options_.ignore_range && request.has_header("Range") &&
                      ParseRange(request.get_header_value("Range"), &first, &last, &open_ended);
  // The HTTP library would cut the body to the asked range by itself; this server decides the
  // status, the headers and the bytes on its own (to be able to ignore Range or lie about the
  // length), so the parsed ranges are taken out of its hands. The request object is the
  // library's own mutable local; only its const view reaches handlers.
  const_cast<httplib::Request&>(request).ranges.clear();

  if (!options_.ignore_range)
    response.set_header("Accept-Ranges", "bytes");
  uint64_t offset = 0;
  uint64_t length = size_;
  if (ranged) {
    if (first >= size_) {
      response.status = 416;
      response.set_header("Content-Range", "bytes */" + std::to_string(size_));
      return;
    }
    if (open_ended || last >= size_)
      last = size_ - 1;
    // A cache or proxy that mixes up offsets: the bytes and the Content-Range agree with each
    // other, but not with what was asked.
    if (options_.wrong_range_start && first < last)
      ++first;
    offset = first;
    length = last - first + 1;
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                             std::to_string(size_));
  } else if (options_.plain_status != 200) {
    AnswerPlainStatus(request, response);
    return;
  } else {
    response.status = 200;
  }
  if (options_.wrong_length && length > 0)
    --length;
  Stream(response, offset, length, drop, range_header);
}

void PackageServer::AnswerPlainStatus(const httplib::Request& request, httplib::Response& response) {
  response.status = options_.plain_status;
  if (options_.plain_status >= 300 && options_.plain_status < 400)
    response.set_header("Location", request.path);
  response.set_content("not the package\n", "text/plain");
}

void PackageServer::Stream(httplib::Response& response,
                           uint64_t offset,
                           uint64_t length,
                           bool drop,
                           const std::string& range) {
  const int fd = fd_;
  const int64_t drop_after = drop ? options_.drop_after : -1;
  const int64_t kbps = options_.slow_kbps;
  const auto started = std::chrono::steady_clock::now();
  auto buffer = std::make_shared<std::vector<char>>(kbps > 0 ? kSlowPieceSize : kPieceSize);
  // A zero-length answer has no body to provide; the library then only writes the headers.
  if (length == 0) {
    response.set_content(std::string(), "application/octet-stream");
    return;
  }
  RequestRecorder* recorder = recorder_;
  const std::string path = "/package/" + name_;
  // The library calls this once the body has ended: sent whole, or cut by a fault or by a client
  // that went away.
  auto record_end = [recorder, path, range, length](bool complete) {
    Json::Value line(Json::objectValue);
    line["kind"] = "answer_end";
    line["path"] = path;
    line["range"] = range.empty() ? Json::Value(Json::nullValue) : Json::Value(range);
    line["length"] = Json::UInt64(length);
    line["complete"] = complete;
    recorder->Write(line);
  };
  response.set_content_provider(
      static_cast<size_t>(length), "application/octet-stream",
      [fd, offset, drop_after, kbps, started, buffer](size_t sent, size_t remaining,
                                                      httplib::DataSink& sink) {
        size_t piece = std::min(remaining, buffer->size());
        if (drop_after >= 0) {
          if (static_cast<int64_t>(sent) >= drop_after)
            return false;  // The library closes the connection without the rest of the body.
          piece = std::min<size_t>(piece, static_cast<size_t>(drop_after - static_cast<int64_t>(sent)));
        }
        if (kbps > 0) {
          // Sleep until the bytes already sent are due at the asked rate.
          auto due =
              started + std::chrono::microseconds(static_cast<int64_t>(sent) * 1000000 / (kbps * 1024));
          std::this_thread::sleep_until(due);
        }
        ssize_t n = pread(fd, buffer->data(), piece, static_cast<off_t>(offset + sent));
        if (n <= 0)
          return false;
        return sink.write(buffer->data(), static_cast<size_t>(n));
      },
      record_end);
}

}  // namespace services
