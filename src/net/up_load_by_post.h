// CUpLoadByPost: a fetch of a given kind (normally kFetchPost) reported to a
// PostDataServerDelegate with its success only.
//
// Thread: UI thread.
#ifndef NET_UP_LOAD_BY_POST_H_
#define NET_UP_LOAD_BY_POST_H_

#include <string>

#include "net/fetch_delegates.h"
#include "net/fetch_request.h"

namespace net {

class CUpLoadByPost : public FetchRequest {
 public:
  CUpLoadByPost(PostDataServerDelegate* delegate, const std::string& url, FetchKind kind);

  void set_delegate(PostDataServerDelegate* delegate) { delegate_ = delegate; }

  void OnURLFetchComplete(URLFetcher* source) override;

 private:
  PostDataServerDelegate* delegate_;  // Not owned; outlives this.
};

}  // namespace net

#endif  // NET_UP_LOAD_BY_POST_H_
