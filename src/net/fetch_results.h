// The small result records a fetch request hands to its delegate. They are filled from the fetcher
// when its run ends and passed by pointer; valid during the delegate call only.
#ifndef NET_FETCH_RESULTS_H_
#define NET_FETCH_RESULTS_H_

#include <cstdint>

#include "net/fetch_params.h"

namespace net {

// A range segment (CBreakPointFetch, CBreakPointFetchApk): where it stopped and what it covers.
struct SegmentResult {
  FetchError error_kind = FetchError::kFetchErrNone;
  uint64_t current_position = 0;  // The break point: the next byte the segment still owes.
  uint64_t range_end = 0;         // Exclusive.
  uint64_t progress_base = 0;
};

// The range test (CTestBreakPoint).
struct RangeTestResult {
  FetchError error_kind = FetchError::kFetchErrNone;
  int64_t content_length = 0;  // The package's full length as the server announced it.
};

// A whole-file fetch (CFetchFile).
struct FileResult {
  FetchError error_kind = FetchError::kFetchErrNone;
};

}  // namespace net

#endif  // NET_FETCH_RESULTS_H_
