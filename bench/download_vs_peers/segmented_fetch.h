// The installer's way of fetching a package, as the benchmark runs it in a child process of its
// own: the file is pre-sized, then four range fetchers (net::URLFetcher, kFetchRange) fill a
// quarter each, with the "ui_thread" and "io_thread" loops the engine needs.
#ifndef BENCH_DOWNLOAD_VS_PEERS_SEGMENTED_FETCH_H_
#define BENCH_DOWNLOAD_VS_PEERS_SEGMENTED_FETCH_H_

#include <cstdint>
#include <string>

namespace bench {

// Fetches `size` bytes from `url` into the host file `path`. Returns the process exit code: 0 when
// all four segments succeeded, 1 otherwise (with the reason on standard error).
int RunSegmentedFetch(const std::string& url, const std::string& path, uint64_t size);

}  // namespace bench

#endif  // BENCH_DOWNLOAD_VS_PEERS_SEGMENTED_FETCH_H_
