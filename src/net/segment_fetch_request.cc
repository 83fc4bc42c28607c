/*
 * Builds the shared range request from a URL, a file path and a [start, end) range. It copies a
 * finished fetcher's error, break point, range end and progress base into a SegmentResult.
 */
#include "net/segment_fetch_request.h"

namespace net {

SegmentFetchRequest::SegmentFetchRequest(const std::string& url,
                                         const std::wstring& file_path,
                                         uint64_t start,
                                         uint64_t end)
    : FetchRequest(FetchParams(url, file_path, start, end)) {}

SegmentResult SegmentFetchRequest::ResultOf(const URLFetcher* source) {
  SegmentResult result;
  result.error_kind = source->error_kind();
  result.current_position = source->current_position();
  result.range_end = source->range_end();
  result.progress_base = source->progress_base();
  return result;
}

}  // namespace net
