// The machine checks: before anything is downloaded (CheckMachine on "file_thread") and when the
// user starts the installation (the install-time checks on the UI thread). Each failure names
// itself (`exit_reason`), chooses its prompt text and reports the exit event through the host,
// which is the main window.
//
//   ui::CheckVerdict verdict;
//   if (!ui::CheckMachine(host, &verdict)) host->ShowFatalPrompt(verdict.prompt_text);  // UI thread
//
// Thread: CheckMachine and CheckAuthority on "file_thread"; the others on the UI thread.
#ifndef UI_MACHINE_CHECKS_H_
#define UI_MACHINE_CHECKS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Free space the download and the installation need, in MiB (bytes >> 20).
inline constexpr uint32_t kMinFreeDiskMiB = 2048;
inline constexpr int kMinProcessorCount = 2;

// Where the graphics-check tool is written, below the product's data folder.
inline constexpr wchar_t kOpenGlToolFile[] = L"\\CheckGLVersion.exe";
// The Program Files write test's folder.
inline constexpr wchar_t kAuthorityTestFolder[] = L"\\Tamber_test";

// What the checks need of the main window.
class MachineCheckHost {
 public:
  // "Downloader_Exit" with this exit_reason, posted to "io_thread".
  virtual void ReportExit(const std::string& exit_reason) = 0;
  // A modal notice that only informs; the installer stays.
  virtual void ShowNotice(const std::wstring& text) = 0;
  // A modal notice; when it closes the installer closes.
  virtual void ShowFatalPrompt(const std::wstring& text) = 0;

 protected:
  virtual ~MachineCheckHost() = default;
};

// The controller's `prompt_text` and `exit_reason` as the failing check leaves them.
struct CheckVerdict {
  std::wstring prompt_text;
  std::string exit_reason;
};

// Operating system, the graphics-check tool written, write access, free space of the download's
// volume, processors; stops at the first failure.
bool CheckMachine(MachineCheckHost* host, CheckVerdict* verdict);
// A folder made and removed in Program Files.
bool CheckAuthority(MachineCheckHost* host, CheckVerdict* verdict);
// False (with the "Resolution" prompt that closes the installer) while the window is not ready.
bool CheckDisplayReady(bool window_ready, MachineCheckHost* host, CheckVerdict* verdict);
// True when `path` is REJECTED: outside the Chinese code page (and without the international
// switch) a character the ANSI code page lacks shows the "Character" notice.
bool CheckPathCharacters(std::wstring_view path, MachineCheckHost* host);
// Free space of the drive of `install_dir`; below the threshold the exit event and the
// "FREEDISK1" + letter + "FREEDISK2" prompt that closes the installer.
bool CheckInstallDriveSpace(std::wstring_view install_dir, MachineCheckHost* host);
// The "Fat" notice when the drive of `path` is FAT32; `verdict->prompt_text` takes its text.
void WarnIfFat32(std::wstring_view path, MachineCheckHost* host, CheckVerdict* verdict);

// The graphics-check tool's file (data folder + kOpenGlToolFile), its writing and its removal.
std::wstring OpenGlToolPath();
bool WriteOpenGlTool();
void DeleteOpenGlTool();

}  // namespace ui

#endif  // UI_MACHINE_CHECKS_H_
