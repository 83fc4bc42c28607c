#include "net/break_point_fetch.h"

namespace net {

CBreakPointFetch::CBreakPointFetch(BreakPointFetchDelegate* delegate,
                                   const std::string& url,
                                   const std::wstring& file_path,
                                   uint64_t start,
                                   uint64_t end)
    : FetchRequest(FetchParams(url, file_path, start, end)), delegate_(delegate) {}

void CBreakPointFetch::OnURLFetchComplete(URLFetcher* source) {
  if (!delegate_)
    return;
  SegmentResult result;
  result.error_kind = source->error_kind();
  result.current_position = source->current_position();
  result.range_end = source->range_end();
  result.progress_base = source->progress_base();
  delegate_->OnSegmentComplete(source->succeeded(), &result, this);
}

void CBreakPointFetch::OnURLFetchProgress(URLFetcher*, float fraction) {
  progress_ = fraction;
  if (delegate_)
    delegate_->OnSegmentProgress(fraction);
}

}  // namespace net
