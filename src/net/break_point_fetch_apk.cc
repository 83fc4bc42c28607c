/*
 * Relays completion and progress of this range fetch to a BreakFetchApkDelegate; with no delegate
 * set, completion is dropped while progress is still kept on the request.
 */
#include "net/break_point_fetch_apk.h"

namespace net {

CBreakPointFetchApk::CBreakPointFetchApk(BreakFetchApkDelegate* delegate,
                                         const std::string& url,
                                         const std::wstring& file_path,
                                         uint64_t start,
                                         uint64_t end)
    : SegmentFetchRequest(url, file_path, start, end), delegate_(delegate) {}

void CBreakPointFetchApk::OnURLFetchComplete(URLFetcher* source) {
  if (!delegate_)
    return;
  // Built on the stack, so the pointer passed below is valid only while the delegate call runs.
  const SegmentResult result = ResultOf(source);
  delegate_->OnBreakFetchApkComplete(source->succeeded(), &result, this);
}

void CBreakPointFetchApk::OnURLFetchProgress(URLFetcher*, float fraction) {
  set_progress(fraction);
  if (delegate_)
    delegate_->OnBreakFetchApkProgress(fraction);
}

}  // namespace net
