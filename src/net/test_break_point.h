// CTestBreakPoint: the range test. Asks the package address for its bytes from 0 and reports to
// its TestBreakPointDelegate whether the server answered 206 with a length, and that length.
//
// Thread: UI thread.
#ifndef NET_TEST_BREAK_POINT_H_
#define NET_TEST_BREAK_POINT_H_

#include <string>

#include "net/fetch_delegates.h"
#include "net/fetch_request.h"

namespace net {

class CTestBreakPoint : public FetchRequest {
 public:
  CTestBreakPoint(TestBreakPointDelegate* delegate, const std::string& url);

  void set_delegate(TestBreakPointDelegate* delegate) { delegate_ = delegate; }

  void OnURLFetchComplete(URLFetcher* source) override;

 private:
  TestBreakPointDelegate* delegate_;  // Not owned; outlives this.
};

}  // namespace net

#endif  // NET_TEST_BREAK_POINT_H_
