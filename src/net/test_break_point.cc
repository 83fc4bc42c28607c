/*
 * Reports the range test to the delegate: the fetcher's success, error kind and content length, or
 * nothing when no delegate is set.
 */
#include "net/test_break_point.h"

namespace net {

CTestBreakPoint::CTestBreakPoint(TestBreakPointDelegate* delegate, const std::string& url)
    : FetchRequest(FetchParams(url, FetchKind::kFetchRangeTest)), delegate_(delegate) {}

void CTestBreakPoint::OnURLFetchComplete(URLFetcher* source) {
  if (!delegate_)
    return;
  RangeTestResult result;
  result.error_kind = source->error_kind();
  result.content_length = source->content_length();
  delegate_->OnRangeTestComplete(source->succeeded(), &result);
}

}  // namespace net
