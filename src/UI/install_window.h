// InstallWindow: what the extraction and the engine installation ask of the main window. The main
// window implements it; the installation never touches controls or the workflow's fields itself, so
// it runs in tests against a recording window.
//
// Threads: the operations post the UI-thread calls as tasks to the UI loop, in the order listed for
// a run; the three analytics calls are made directly on "file_thread" and must only queue work.
#ifndef UI_INSTALL_WINDOW_H_
#define UI_INSTALL_WINDOW_H_

#include <string>

namespace install {

class InstallWindow {
 public:
  // --- UI thread ---------------------------------------------------------------------------------
  // The extraction has ended. Success: the window records the language in conf.ini and posts
  // PackageInstall::InstallEngine to "file_thread". Failure: "Downloader_Install_Fail" with
  // error_code "201" and the fatal prompt "Fileoccupied".
  virtual void OnPackageVerified(bool success) = 0;
  // The engine installer asked for a restart (exit code 109): `reboot_needed`.
  virtual void SetRebootNeeded() = 0;
  // The engine step has ended: `install_finished` (stops the pseudo progress).
  virtual void SetInstallFinished() = 0;
  // The progress bar, 0 to 1 (the installation posts 1.0 once the engine step has ended).
  virtual void SetProgress(float fraction) = 0;
  // The modal notice with the prompt text of `prompt_key`, then WM_CLOSE to the window.
  virtual void ShowPromptAndClose(const std::string& prompt_key) = 0;
  // Everything is installed: the integration steps and the complete view.
  virtual void OnInstallFinished() = 0;

  // --- "file_thread" ------------------------------------------------------------------------------
  // "Downloader_Install_Fail" with `error_code` (decimal text), posted to "io_thread".
  virtual void ReportInstallFailed(const std::string& error_code) = 0;
  // "Downloader_Install_Finish"; false when the report could not be queued.
  virtual bool ReportInstallFinished() = 0;
  // Shuts the analytics client down; records not yet sent go to its staging file.
  virtual void ShutDownAnalytics() = 0;

 protected:
  ~InstallWindow() = default;
};

}  // namespace install

#endif  // UI_INSTALL_WINDOW_H_
