/*
 * Holds the current fetcher and cancels it before replacing it or on destruction, so a stale run
 * never reports.
 */
#include "net/fetch_request.h"

namespace net {

FetchRequest::FetchRequest(const FetchParams& params)
    : fetcher_(base::MakeRefCounted<URLFetcher>(params, this)) {}

FetchRequest::~FetchRequest() {
  CancelFetch();
}

URLFetcher* FetchRequest::ReplaceFetcher(const FetchParams& params) {
  CancelFetch();
  fetcher_ = base::MakeRefCounted<URLFetcher>(params, this);
  return fetcher_.get();
}

void FetchRequest::CancelFetch() {
  if (fetcher_)
    fetcher_->Cancel();
}

}  // namespace net
