// CurlFileFetcher: the single-connection download. One blocking libcurl transfer of a whole
// address into a file, used when the segmented download has given up on byte ranges.
//
//   net::CurlFileFetcher fetcher;
//   fetcher.SetCallback(window, 0);
//   fetcher.SetStopFlag(&closing);
//   bool ok = fetcher.Download(package_url, package_path, package_size);
//
// Unlike a bare transfer it saves only the complete package: any status but 200 (an error page, a
// redirect's body) fails the transfer, and so does a body whose length is not the package size;
// only http and https are spoken; a transfer that moves fewer than kLowSpeedLimit bytes
// a second for kLowSpeedSeconds ends; a set stop flag (the installer is closing) ends it at the
// next progress report. Peers and host names are verified against the machine's CA file.
//
// Thread: lives on the stack of one task on the "file_thread"; the callback is called there.
#ifndef NET_DOWNLOAD_CURL_FILE_FETCHER_H_
#define NET_DOWNLOAD_CURL_FILE_FETCHER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/fetch_delegates.h"
#include "platform/file.h"

namespace net {

class CurlFileFetcher {
 public:
  static constexpr long kLowSpeedLimit = 1;     // bytes per second
  static constexpr long kLowSpeedSeconds = 60;  // that long below the limit ends the transfer
  static constexpr long kConnectTimeoutSeconds = 20;

  CurlFileFetcher() = default;
  CurlFileFetcher(const CurlFileFetcher&) = delete;
  CurlFileFetcher& operator=(const CurlFileFetcher&) = delete;

  // `callback` is not owned and outlives the transfer; null for no progress.
  void SetCallback(CLibcurlCallback* callback, int32_t user_value);
  // Not owned; the transfer ends soon after it reads true.
  void SetStopFlag(const std::atomic<bool>* stop) { stop_ = stop; }
  // For tests: end a stalled transfer sooner.
  void SetLowSpeedTimeForTesting(long seconds) { low_speed_seconds_ = seconds; }

  // Deletes `file_path` (a Windows path) if it exists, creates it anew and fetches `url` into it.
  // True exactly when a 200 answer of `expected_size` bytes arrived and was written. The libcurl
  // error text goes to standard error; a wrong status or length is logged.
  [[nodiscard]] bool Download(const std::string& url, const std::wstring& file_path, uint64_t expected_size);

 private:
  static size_t WriteFunction(char* data, size_t size, size_t count, void* fetcher);
  static int ProgressFunction(void* fetcher, int64_t total, int64_t received, int64_t, int64_t);

  platform::File file_;
  uint64_t written_ = 0;
  bool active_ = false;
  int32_t user_value_ = 0;
  CLibcurlCallback* callback_ = nullptr;     // Not owned.
  const std::atomic<bool>* stop_ = nullptr;  // Not owned.
  long low_speed_seconds_ = kLowSpeedSeconds;
};

}  // namespace net

#endif  // NET_DOWNLOAD_CURL_FILE_FETCHER_H_
