// SegmentFetchRequest: what the two range-segment requests (CBreakPointFetch, CBreakPointFetchApk)
// share: a range fetch into an existing file, its retry count, the last progress fraction it
// reported, and the segment result read from the fetcher when a run ends. The two differ only in
// the delegate interface they report to, so each keeps its own delegate and completion calls.
//
// Thread: UI thread.
#ifndef NET_SEGMENT_FETCH_REQUEST_H_
#define NET_SEGMENT_FETCH_REQUEST_H_

#include <cstdint>
#include <string>

#include "net/fetch_request.h"
#include "net/fetch_results.h"

namespace net {

class SegmentFetchRequest : public FetchRequest {
 public:
  int32_t retry_count() const { return retry_count_; }
  void set_retry_count(int32_t count) { retry_count_ = count; }
  float progress() const { return progress_; }
  void set_progress(float progress) { progress_ = progress; }

 protected:
  // The range is [start, end) of the existing file `file_path`.
  SegmentFetchRequest(const std::string& url, const std::wstring& file_path, uint64_t start, uint64_t end);

  // Where the run of `source` stopped and what its range covers.
  static SegmentResult ResultOf(const URLFetcher* source);

 private:
  int32_t retry_count_ = 0;
  float progress_ = 0.0f;
};

}  // namespace net

#endif  // NET_SEGMENT_FETCH_REQUEST_H_
