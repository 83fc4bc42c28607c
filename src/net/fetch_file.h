// CFetchFile: fetches a whole file into a new file and reports to its FetchFileDelegate.
//
// Thread: UI thread.
#ifndef NET_FETCH_FILE_H_
#define NET_FETCH_FILE_H_

#include <cstdint>
#include <string>

#include "net/fetch_delegates.h"
#include "net/fetch_request.h"

namespace net {

class CFetchFile : public FetchRequest {
 public:
  CFetchFile(FetchFileDelegate* delegate, const std::string& url, const std::wstring& file_path);

  void set_delegate(FetchFileDelegate* delegate) { delegate_ = delegate; }
  int32_t retry_count() const { return retry_count_; }
  void set_retry_count(int32_t count) { retry_count_ = count; }

  void OnURLFetchComplete(URLFetcher* source) override;
  void OnURLFetchProgress(URLFetcher* source, float fraction) override;

 private:
  int32_t retry_count_ = 0;
  FetchFileDelegate* delegate_;  // Not owned; outlives this.
};

}  // namespace net

#endif  // NET_FETCH_FILE_H_
