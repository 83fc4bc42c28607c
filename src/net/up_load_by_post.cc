/*
 * Passes only a finished fetch's success to its delegate; with no delegate set, the completion is
 * ignored.
 */
#include "net/up_load_by_post.h"

namespace net {

CUpLoadByPost::CUpLoadByPost(PostDataServerDelegate* delegate, const std::string& url, FetchKind kind)
    : FetchRequest(FetchParams(url, kind)), delegate_(delegate) {}

void CUpLoadByPost::OnURLFetchComplete(URLFetcher* source) {
  if (delegate_)
    delegate_->OnPostDataComplete(source->succeeded());
}

}  // namespace net
