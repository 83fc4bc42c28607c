// A fresh machine for each installation test: the run settings of a Corvane installation into
// C:\Program Files\Corvane, a UI loop on the test thread that receives the installation's window
// calls and log lines, a recording InstallWindow, and the product's programs from the build.
#ifndef TESTS_UI_INSTALL_INSTALL_FIXTURE_H_
#define TESTS_UI_INSTALL_INSTALL_FIXTURE_H_

#include <memory>
#include <string>
#include <vector>

#include "UI/install_window.h"
#include "base/message_loop.h"
#include "sysutil/corvane_machine_tool_fixture.h"

namespace install_test {

inline constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Corvane";
inline constexpr wchar_t kDataDir[] = L"C:\\ProgramData\\Corvane";
inline constexpr wchar_t kPackage[] = L"C:\\ProgramData\\CorvanePack\\corvane.7z";

// Every call the installation makes on its window, in order, as short texts:
// "verified:1", "reboot", "install-finished", "progress:1.0", "prompt:Graphics", "installed",
// "fail:109", "finish-report", "analytics-down".
class RecordingWindow : public install::InstallWindow {
 public:
  virtual ~RecordingWindow() = default;
  void OnPackageVerified(bool success) override;
  void SetRebootNeeded() override;
  void SetInstallFinished() override;
  void SetProgress(float fraction) override;
  void ShowPromptAndClose(const std::string& prompt_key) override;
  void OnInstallFinished() override;
  void ReportInstallFailed(const std::string& error_code) override;
  bool ReportInstallFinished() override;
  void ShutDownAnalytics() override;

  std::vector<std::string> calls;
};

class InstallTest : public sysutil::CorvaneMachineToolFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the window calls and log lines posted so far, and returns the log's messages written since
  // the test began (without their time stamps).
  std::vector<std::string> LogLines();
  bool Logged(const std::string& message);
  // Host path of a Windows path of the machine.
  static std::string Host(const std::wstring& windows_path);
  // A built program of the product (e.g. "bin/Corvane.exe", "engine/engine7.exe") copied into the
  // machine at `windows_path`.
  static void InstallProgram(const std::string& layout_name, const std::wstring& windows_path);
  // Files under a machine folder, relative, with "/" separators, sorted.
  static std::vector<std::string> FilesUnder(const std::wstring& windows_folder);

  std::unique_ptr<base::MessageLoop> ui_loop_;
  RecordingWindow window_;

 private:
  size_t log_start_ = 0;
};

}  // namespace install_test

#endif  // TESTS_UI_INSTALL_INSTALL_FIXTURE_H_
