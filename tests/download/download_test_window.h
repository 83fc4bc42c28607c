// Test support for the download: the three named threads with their loops, a machine root of their
// own, a recording stand-in for the main window, and a recorder for the engine's log lines.
#ifndef TESTS_DOWNLOAD_DOWNLOAD_TEST_WINDOW_H_
#define TESTS_DOWNLOAD_DOWNLOAD_TEST_WINDOW_H_

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread.h"
#include "net/download/download_window.h"

namespace download_test {

// Records every call of the download; the test thread waits for what it expects.
class RecordingWindow : public net::DownloadWindow {
 public:
  virtual ~RecordingWindow() = default;
  void SetDownloadProgress(float fraction) override;
  void SetDownloadSizeText(const std::wstring& text) override;
  void ReportDownloadFailed(const std::string& fail_type) override;
  void ReportDownloadFinished() override;
  void ShowPromptAndClose(const std::string& prompt_key) override;
  void OnDownloadFinished() override;
  bool IsWindowEnabled() const override { return enabled.load(); }
  bool IsClosing() const override { return closing.load(); }

  // Waits (up to `seconds`) until `done` holds; `done` runs under the lock.
  bool WaitUntil(const std::function<bool()>& done, int seconds = 120);
  // Finished or failed.
  bool WaitForEnd(int seconds = 300);

  std::atomic<bool> enabled{true};
  std::atomic<bool> closing{false};

  // Read under lock() or after the loops have stopped.
  std::vector<float> progress;
  std::vector<std::wstring> size_texts;
  std::vector<std::string> failures;
  std::vector<std::string> prompts;
  int finished_events = 0;
  int finished_steps = 0;
  std::mutex& lock() { return mutex_; }

 private:
  void Changed();
  std::mutex mutex_;
  std::condition_variable changed_;
};

// "ui_thread" (UI loop), "io_thread" (IO loop) and "file_thread" (default loop) in the loop table,
// with a fresh machine root.
class DownloadThreads {
 public:
  DownloadThreads();
  ~DownloadThreads();

  // Runs `work` on the UI thread and waits for it.
  void RunOnUi(std::function<void()> work);
  // Stops the loops in the installer's order (io, file, ui): exit tasks run.
  void Stop();
  const std::string& machine_root() const { return machine_root_; }

 private:
  std::string folder_;
  std::string machine_root_;
  base::Thread ui_{"ui_thread"};
  base::Thread io_{"io_thread"};
  base::Thread file_{"file_thread"};
  bool stopped_ = false;
};

// The engine's log lines since the last Clear.
void InstallLogRecorder();
void ClearLog();
std::vector<std::string> LogLines();
int CountLogLines(const std::string& text);
// Waits (up to `seconds`) until `text` has been logged `count` times.
bool WaitForLogLines(const std::string& text, int count, int seconds = 120);

std::string Sha256(const std::string& bytes);

}  // namespace download_test

#endif  // TESTS_DOWNLOAD_DOWNLOAD_TEST_WINDOW_H_
