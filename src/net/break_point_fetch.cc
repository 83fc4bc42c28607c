/*
 * Relays the fetcher's callbacks to the delegate; with a null delegate, completion is dropped
 * while progress is still recorded on the request.
 */
#include "net/break_point_fetch.h"

namespace net {

CBreakPointFetch::CBreakPointFetch(BreakPointFetchDelegate* delegate,
                                   const std::string& url,
                                   const std::wstring& file_path,
                                   uint64_t start,
                                   uint64_t end)
    : SegmentFetchRequest(url, file_path, start, end), delegate_(delegate) {}

void CBreakPointFetch::OnURLFetchComplete(URLFetcher* source) {
  if (!delegate_)
    return;
  // The result lives on this frame, so the pointer the delegate gets is valid only during the
  // call.
  const SegmentResult result = ResultOf(source);
  delegate_->OnSegmentComplete(source->succeeded(), &result, this);
}

void CBreakPointFetch::OnURLFetchProgress(URLFetcher*, float fraction) {
  set_progress(fraction);
  if (delegate_)
    delegate_->OnSegmentProgress(fraction);
}

}  // namespace net
