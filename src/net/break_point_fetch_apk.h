// CBreakPointFetchApk: a range fetch like CBreakPointFetch, reported to a BreakFetchApkDelegate.
// The request stores each progress fraction before it tells the delegate, so the delegate can sum
// the progress of several requests.
//
// Thread: UI thread.
#ifndef NET_BREAK_POINT_FETCH_APK_H_
#define NET_BREAK_POINT_FETCH_APK_H_

#include <cstdint>
#include <string>

#include "net/fetch_delegates.h"
#include "net/segment_fetch_request.h"

namespace net {

class CBreakPointFetchApk : public SegmentFetchRequest {
 public:
  // The range is [start, end) of the existing file `file_path`.
  CBreakPointFetchApk(BreakFetchApkDelegate* delegate,
                      const std::string& url,
                      const std::wstring& file_path,
                      uint64_t start,
                      uint64_t end);

  void set_delegate(BreakFetchApkDelegate* delegate) { delegate_ = delegate; }

  void OnURLFetchComplete(URLFetcher* source) override;
  void OnURLFetchProgress(URLFetcher* source, float fraction) override;

 private:
  BreakFetchApkDelegate* delegate_;  // Not owned; outlives this.
};

}  // namespace net

#endif  // NET_BREAK_POINT_FETCH_APK_H_
