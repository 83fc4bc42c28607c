/*
 * The request kind follows from the arguments given. An address alone keeps the memory kind, a
 * path makes it a whole-file fetch, and a path with offsets makes it a range fetch.
 */
#include "net/fetch_params.h"

#include <utility>

namespace net {

FetchParams::FetchParams(std::string url) : url(std::move(url)) {}

FetchParams::FetchParams(std::string url, FetchKind kind) : url(std::move(url)), kind(kind) {}

FetchParams::FetchParams(std::string url, std::wstring file_path)
    : url(std::move(url)), file_path(std::move(file_path)), kind(FetchKind::kFetchWholeFile) {}

FetchParams::FetchParams(std::string url, std::wstring file_path, uint64_t start, uint64_t end)
    : url(std::move(url)),
      file_path(std::move(file_path)),
      kind(FetchKind::kFetchRange),
      range_start(start),
      range_end(end) {}

}  // namespace net
