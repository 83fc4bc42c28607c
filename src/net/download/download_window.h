// DownloadWindow: what the download asks of the main window. The main window implements it; the
// download never touches controls or the workflow's fields itself.
//
// Thread: every operation is called on the UI thread.
#ifndef NET_DOWNLOAD_DOWNLOAD_WINDOW_H_
#define NET_DOWNLOAD_DOWNLOAD_WINDOW_H_

#include <string>

namespace net {

// The fail types of the failed-download event.
inline constexpr char kFailTypeServerError[] = "Server_Error";
inline constexpr char kFailTypeNetError[] = "Net_ERROR";

class DownloadWindow {
 public:
  // "id_progress_download" set to `fraction` (the download uses 0 to 0.8).
  virtual void SetDownloadProgress(float fraction) = 0;
  // "id_static_downing_size" set to `text` ("12.5M/100.0M").
  virtual void SetDownloadSizeText(const std::wstring& text) = 0;
  // The failed-download event with `fail_type`, posted to the "io_thread".
  virtual void ReportDownloadFailed(const std::string& fail_type) = 0;
  // The finished-download event, posted to the "io_thread".
  virtual void ReportDownloadFinished() = 0;
  // The modal notice with the prompt text of `prompt_key`; when it closes, WM_CLOSE to the window.
  virtual void ShowPromptAndClose(const std::string& prompt_key) = 0;
  // The workflow's download-finished step: `download_finished` set, `phase` 3, the installing view.
  virtual void OnDownloadFinished() = 0;
  // False while a modal prompt is open on the window. When such a prompt closes, the window calls
  // PackageDownload::OnPromptClosed.
  virtual bool IsWindowEnabled() const = 0;
  // The workflow's `closing`: every handler of the download then does nothing.
  virtual bool IsClosing() const = 0;

 protected:
  ~DownloadWindow() = default;
};

}  // namespace net

#endif  // NET_DOWNLOAD_DOWNLOAD_WINDOW_H_
