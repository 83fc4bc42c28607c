// PackageInstall: turns the downloaded package into an installed product. It closes product
// processes that still run, unpacks the package into `install_dir` (the built-in decoder first,
// then the embedded 7-Zip console tool), runs the product's engine installer silently and finishes
// with clean-up, the version record, folder permissions and the firewall rule. The main window
// owns one and is its InstallWindow.
//
//   auto install = base::MakeRefCounted<install::PackageInstall>(window, install::PackageInstall::Options());
//   install->ExtractPackage();                  // from the UI thread; moves itself to "file_thread"
//   ...  // InstallWindow::OnPackageVerified(true) on the UI thread:
//   file_loop->PostTask(base::Bind(&install::PackageInstall::InstallEngine, base::Retained(install.get())));
//
// Input comes from app::GetRunSettings(): install_dir, package_path, data_dir, rom_version,
// player_version, product_name, product_exe, process_names, debug; and from SetPreviousInstallDir.
//
// Threads: ExtractPackage, InstallEngine and FinishInstall run on "file_thread" and block it while
// child processes run; results reach the window as tasks on the UI thread. Tasks hold counted
// references to this object. Nothing here can be cancelled once started.
//
// Failures reach the user through InstallWindow (OnPackageVerified(false), ShowPromptAndClose);
// none is returned.
#ifndef UI_PACKAGE_INSTALL_H_
#define UI_PACKAGE_INSTALL_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "UI/install_window.h"
#include "base/ref_counted.h"

namespace install {

class PackageInstall : public base::RefCountedThreadSafe<PackageInstall> {
 public:
  // A 7-Zip run that takes longer is ended (exit code 301) and the next attempt follows.
  static constexpr int64_t kSevenZipTimeoutMs = 600000;
  // The process-closing tool gets this long per process.
  static constexpr int64_t kCloseToolTimeoutMs = 3000;

  struct Options {
    int64_t seven_zip_timeout_ms = kSevenZipTimeoutMs;
    int64_t close_tool_timeout_ms = kCloseToolTimeoutMs;
    // Writes the 7-Zip console tool to `path` before the second attempt; its result is ignored.
    // Empty: the program's own resource "UN7ZA" of type "APP".
    std::function<bool(const std::wstring& path)> write_seven_zip;
  };

  // `window` is not owned; it stays valid until Shutdown.
  PackageInstall(InstallWindow* window, Options options);
  PackageInstall(const PackageInstall&) = delete;
  PackageInstall& operator=(const PackageInstall&) = delete;

  // "file_thread": the earlier installation's folder read from the registry (empty when there is
  // none); it picks the process-closing tool. Set before ExtractPackage.
  void SetPreviousInstallDir(const std::wstring& folder);

  // Any thread (reposts itself to "file_thread"): closes the product's processes, extracts the
  // package in up to three attempts and posts InstallWindow::OnPackageVerified(success).
  void ExtractPackage();
  // "file_thread": runs the engine installer and judges its exit code (0 and 109 succeed; 101,
  // 103, 104 and any other code end with their prompt); on success deletes it, posts the progress
  // 1.0, runs FinishInstall and posts InstallWindow::OnInstallFinished. A missing engine installer
  // counts as success ("engine not exist!").
  void InstallEngine();
  // "file_thread": the install-finished report, analytics shut down, the 7-Zip tool deleted (or
  // deferred), "version" in conf.ini, full access on install_dir from Windows 7 on, the firewall
  // rule for the product executable.
  void FinishInstall();

  // UI thread: the window is going; no further call reaches it.
  void Shutdown();

 private:
  friend class base::RefCountedThreadSafe<PackageInstall>;
  ~PackageInstall();

  void ExtractOnFileThread();
  bool ExtractInAttempts();
  void PostToWindow(std::function<void(InstallWindow*)> call);
  void CallWindow(std::function<void(InstallWindow*)> call);

  // Not owned; cleared by Shutdown (UI thread) and read by the analytics calls on "file_thread".
  std::atomic<InstallWindow*> window_;
  Options options_;
  std::wstring previous_install_dir_;  // "file_thread".
};

}  // namespace install

#endif  // UI_PACKAGE_INSTALL_H_
