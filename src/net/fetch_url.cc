/*
 * Passes the answer to the delegate, if one is set. A failure and an empty successful answer both
 * arrive as an empty body.
 */
#include "net/fetch_url.h"

namespace net {

CFetchUrl::CFetchUrl(FetchURLDelegate* delegate, const std::string& url)
    : FetchRequest(FetchParams(url)), delegate_(delegate) {}

void CFetchUrl::OnURLFetchComplete(URLFetcher* source) {
  if (!delegate_)
    return;
  delegate_->OnFetchURLComplete(source->succeeded() ? source->response() : std::string());
}

}  // namespace net
