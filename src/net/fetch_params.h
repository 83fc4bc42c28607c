// What a net::URLFetcher is created from: the address, the target file of the file kinds, the
// request kind and the byte range of a range fetch.
//
//   net::FetchParams info(url);                               // kFetchToMemory
//   net::FetchParams test(url, net::FetchKind::kFetchRangeTest);
//   net::FetchParams segment(url, package_path, start, end);  // kFetchRange, end exclusive
//
// Offsets and lengths are 64-bit so that packages of 2 GiB and more download correctly.
#ifndef NET_FETCH_PARAMS_H_
#define NET_FETCH_PARAMS_H_

#include <cstdint>
#include <string>

namespace net {

// The request kinds; the numbers are the kinds' stored values.
enum class FetchKind : int32_t {
  kFetchToMemory = 0,   // GET; the body is collected as text.
  kFetchWholeFile = 1,  // GET; the whole body is written into a new file.
  kFetchRange = 2,      // GET from range start; bytes up to range end go into an existing file.
  kFetchProbe = 3,      // success when the address answers at all.
  kFetchRangeTest = 4,  // GET from byte 0; success when the answer is 206 with a length.
  kFetchPost = 5,       // POST of a stored body to a stored server and object, HTTP/1.0.
};

// Why the last run of a fetcher failed.
enum class FetchError : int32_t {
  kFetchErrNone = 0,      // no specific cause: network failure, wrong status, cancellation.
  kFetchErrFileSize = 1,  // whole file: the new file could not be extended to the length.
  kFetchErrFileOpen = 2,  // range: the existing target file could not be opened for writing.
  kFetchErrNoRange = 3,   // range support is off, or the range request was not answered 206.
  kFetchErrNoLength = 4,  // the answer has no numeric Content-Length.
};

struct FetchParams {
  // From an address alone: kFetchToMemory, no file, range 0..0.
  explicit FetchParams(std::string url);
  FetchParams(std::string url, FetchKind kind);
  // kFetchWholeFile into `file_path` (a Windows path).
  FetchParams(std::string url, std::wstring file_path);
  // kFetchRange of [start, end) into the existing file `file_path`.
  FetchParams(std::string url, std::wstring file_path, uint64_t start, uint64_t end);

  std::string url;
  std::wstring file_path;
  FetchKind kind = FetchKind::kFetchToMemory;
  uint64_t range_start = 0;
  uint64_t range_end = 0;
};

}  // namespace net

#endif  // NET_FETCH_PARAMS_H_
