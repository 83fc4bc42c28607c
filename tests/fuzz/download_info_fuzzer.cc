// The download-information service's JSON answer, read into the download decision.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "net/download/download_info_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const net::DownloadInfoAnswer answer = net::ParseDownloadInfoAnswer(fuzz::AsText(data, size));
  // The package fields exist only for an accepted answer that described a file, and a size is a
  // length.
  FUZZ_CHECK(!answer.has_file_info || answer.outcome == net::InfoOutcome::kOk);
  FUZZ_CHECK(answer.size >= 0);
  FUZZ_CHECK(answer.has_file_info || (answer.size == 0 && answer.url.empty() && answer.md5.empty()));
  FUZZ_CHECK((answer.outcome == net::InfoOutcome::kCodeNotZero) == (answer.code != 0));
  return 0;
}
