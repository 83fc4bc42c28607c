// CFetchUrl: reads a small answer into memory (the information query) and hands the body to its
// FetchURLDelegate; the body is empty when the fetch failed.
//
// Thread: UI thread.
#ifndef NET_FETCH_URL_H_
#define NET_FETCH_URL_H_

#include <string>

#include "net/fetch_delegates.h"
#include "net/fetch_request.h"

namespace net {

class CFetchUrl : public FetchRequest {
 public:
  // `delegate` is not owned and outlives this (or is cleared with set_delegate first).
  CFetchUrl(FetchURLDelegate* delegate, const std::string& url);

  void set_delegate(FetchURLDelegate* delegate) { delegate_ = delegate; }

  void OnURLFetchComplete(URLFetcher* source) override;

 private:
  FetchURLDelegate* delegate_;
};

}  // namespace net

#endif  // NET_FETCH_URL_H_
