// The ten narrow interfaces through which the fetch requests (and the single-connection download)
// report to the main window, which implements all of them. Each is a set of plain operations with
// no data; callers never delete through them.
//
// Thread: every operation is called on the UI thread, except CLibcurlCallback, which the
// single-connection download calls on the "file_thread".
#ifndef NET_FETCH_DELEGATES_H_
#define NET_FETCH_DELEGATES_H_

#include <cstdint>
#include <string>

#include "net/fetch_results.h"

namespace net {
class CBreakPointFetch;
class CBreakPointFetchApk;

class FetchURLDelegate {
 public:
  // The information answer; empty when the fetch failed or the status was not 200.
  virtual void OnFetchURLComplete(std::string body) = 0;

 protected:
  ~FetchURLDelegate() = default;
};

class FetchFileDelegate {
 public:
  virtual void OnFetchFileComplete(bool succeeded, const FileResult* result) = 0;
  virtual void OnFetchFileProgress(float fraction) = 0;

 protected:
  ~FetchFileDelegate() = default;
};

class BreakPointFetchDelegate {
 public:
  virtual void OnSegmentComplete(bool succeeded, const SegmentResult* result, CBreakPointFetch* request) = 0;
  // The request has already stored `fraction` as its progress.
  virtual void OnSegmentProgress(float fraction) = 0;

 protected:
  ~BreakPointFetchDelegate() = default;
};

class UpLoadByGetDelegate {
 public:
  virtual void OnUpLoadByGetComplete(bool succeeded) = 0;

 protected:
  ~UpLoadByGetDelegate() = default;
};

class UpLoadErrorByGetDelegate {
 public:
  virtual void OnUpLoadErrorByGetComplete(int32_t value) = 0;

 protected:
  ~UpLoadErrorByGetDelegate() = default;
};

class BreakFetchApkDelegate {
 public:
  virtual void OnBreakFetchApkComplete(bool succeeded,
                                       const SegmentResult* result,
                                       CBreakPointFetchApk* request) = 0;
  virtual void OnBreakFetchApkProgress(float fraction) = 0;

 protected:
  ~BreakFetchApkDelegate() = default;
};

class CLibcurlCallback {
 public:
  // `total` is 0 while the length is not known yet.
  virtual void OnLibcurlProgress(int32_t user_value, double total, double received) = 0;

 protected:
  ~CLibcurlCallback() = default;
};

class TestBreakPointDelegate {
 public:
  virtual void OnRangeTestComplete(bool succeeded, const RangeTestResult* result) = 0;

 protected:
  ~TestBreakPointDelegate() = default;
};

class PostDataServerDelegate {
 public:
  virtual void OnPostDataComplete(bool succeeded) = 0;

 protected:
  ~PostDataServerDelegate() = default;
};

class BreakFetchRcPackDelegate {
 public:
  virtual void OnBreakFetchRcPackComplete(int32_t first, int32_t second, int32_t third) = 0;

 protected:
  ~BreakFetchRcPackDelegate() = default;
};

}  // namespace net

#endif  // NET_FETCH_DELEGATES_H_
