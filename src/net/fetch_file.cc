/*
 * Forwards a fetcher's end and progress to the file delegate; the result record carries only the
 * error kind.
 */
#include "net/fetch_file.h"

namespace net {

CFetchFile::CFetchFile(FetchFileDelegate* delegate, const std::string& url, const std::wstring& file_path)
    : FetchRequest(FetchParams(url, file_path)), delegate_(delegate) {}

void CFetchFile::OnURLFetchComplete(URLFetcher* source) {
  // A cleared delegate silences both reports.
  if (!delegate_)
    return;
  FileResult result;
  result.error_kind = source->error_kind();
  delegate_->OnFetchFileComplete(source->succeeded(), &result);
}

void CFetchFile::OnURLFetchProgress(URLFetcher*, float fraction) {
  if (delegate_)
    delegate_->OnFetchFileProgress(fraction);
}

}  // namespace net
