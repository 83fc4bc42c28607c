// What every fetch request shares: a counted reference to its current fetcher, created with the
// request as the fetcher's delegate. The owner starts that fetcher, may set its address, file,
// range and progress base first, and may replace it with a new one (a retry): the old fetcher is
// cancelled, so nothing of its run reaches the request any more.
//
// Destroying a request cancels its fetcher: no delegate call follows.
//
// Thread: UI thread.
#ifndef NET_FETCH_REQUEST_H_
#define NET_FETCH_REQUEST_H_

#include "base/ref_counted.h"
#include "net/fetch_params.h"
#include "net/url_fetcher.h"

namespace net {

class FetchRequest : public URLFetcher::URLFetcherDelegate {
 public:
  FetchRequest(const FetchRequest&) = delete;
  FetchRequest& operator=(const FetchRequest&) = delete;
  ~FetchRequest() override;

  URLFetcher* fetcher() const { return fetcher_.get(); }

  // Cancels the current fetcher and creates a new one from `params` with this request as its
  // delegate (its range-supported flag starts true again). Returns the new fetcher, not started.
  URLFetcher* ReplaceFetcher(const FetchParams& params);

  // Cancels the current fetcher (nothing of its run is reported).
  void CancelFetch();

 protected:
  explicit FetchRequest(const FetchParams& params);

 private:
  scoped_refptr<URLFetcher> fetcher_;
};

}  // namespace net

#endif  // NET_FETCH_REQUEST_H_
