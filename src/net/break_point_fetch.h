// CBreakPointFetch: one segment of the segmented download: a range fetch into the package file, reported to
// its BreakPointFetchDelegate together with the request itself (so the delegate knows which segment). The
// request stores each progress fraction before it tells the delegate, so the delegate can sum the progress of
// several requests.
//
// Thread: UI thread.
#ifndef NET_BREAK_POINT_FETCH_H_
#define NET_BREAK_POINT_FETCH_H_

#include <cstdint>
#include <string>

#include "net/fetch_delegates.h"
#include "net/segment_fetch_request.h"

namespace net {

class CBreakPointFetch : public SegmentFetchRequest {
 public:
  // The range is [start, end) of the existing file `file_path`.
  CBreakPointFetch(BreakPointFetchDelegate* delegate,
                   const std::string& url,
                   const std::wstring& file_path,
                   uint64_t start,
                   uint64_t end);

  void set_delegate(BreakPointFetchDelegate* delegate) { delegate_ = delegate; }
  bool finished() const { return finished_; }
  void set_finished(bool finished) { finished_ = finished; }

  void OnURLFetchComplete(URLFetcher* source) override;
  void OnURLFetchProgress(URLFetcher* source, float fraction) override;

 private:
  bool finished_ = false;
  BreakPointFetchDelegate* delegate_;  // Not owned; outlives this.
};

}  // namespace net

#endif  // NET_BREAK_POINT_FETCH_H_
