/*
 * Test doubles for the download flow. RecordingWindow appends each progress, size text, failure,
 * finish and prompt call under one mutex and wakes waiters through a condition variable. A test
 * can then block in WaitUntil until a predicate over the recorded fields holds or the time runs
 * out. DownloadThreads sets up a temporary machine root, starts the UI, IO and file loops,
 * registers the file loop in the loop table and tears them all down once. A shared log sink
 * collects net log lines for counting and waiting, and Sha256 returns lowercase hex digests.
 */
#include "download/download_test_window.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "base/thread_loops.h"
#include "net/net_log.h"
#include "net/test_loops.h"
#include "support/services_process.h"
#include "support/test_files.h"

namespace download_test {

void RecordingWindow::Changed() {
  // Every recorder calls this with mutex_ still held, so a waiter cannot miss a change between
  // checking its predicate and going to sleep.
  changed_.notify_all();
}

void RecordingWindow::SetDownloadProgress(float fraction) {
  std::lock_guard<std::mutex> lock(mutex_);
  progress.push_back(fraction);
  Changed();
}

void RecordingWindow::SetDownloadSizeText(const std::wstring& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_texts.push_back(text);
  Changed();
}

void RecordingWindow::ReportDownloadFailed(const std::string& fail_type) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures.push_back(fail_type);
  Changed();
}

void RecordingWindow::ReportDownloadFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++finished_events;
  Changed();
}

void RecordingWindow::ShowPromptAndClose(const std::string& prompt_key) {
  std::lock_guard<std::mutex> lock(mutex_);
  prompts.push_back(prompt_key);
  closing = true;  // The prompt's closing closes the window.
  Changed();
}

void RecordingWindow::OnDownloadFinished() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++finished_steps;
  Changed();
}

bool RecordingWindow::WaitUntil(const std::function<bool()>& done, int seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for with a predicate rechecks done under the lock after each wake and returns its last
  // value, so false means the time ran out with done still false.
  return changed_.wait_for(lock, std::chrono::seconds(seconds), done);
}

bool RecordingWindow::WaitForEnd(int seconds) {
  // The download has ended once a finish step is recorded or any prompt is shown.
  return WaitUntil([this] { return finished_steps > 0 || !prompts.empty(); }, seconds);
}

DownloadThreads::DownloadThreads() {
  folder_ = test_support::MakeTempFolder();
  machine_root_ = folder_ + "/machine";
  std::filesystem::create_directories(machine_root_);
  setenv("CORVANE_MACHINE", machine_root_.c_str(), 1);
  net_test::StartUiAndIoLoops(&ui_, &io_);
  EXPECT_TRUE(file_.Start());
  // Registered only after the file thread has started, since message_loop() is null before then.
  base::SetThreadLoop(base::kFileThread, file_.message_loop());
}

DownloadThreads::~DownloadThreads() {
  Stop();
  test_support::RemoveFolder(folder_);
}

void DownloadThreads::Stop() {
  // Makes Stop idempotent, so the destructor may call it after a test already did.
  if (stopped_)
    return;
  stopped_ = true;
  io_.Stop();
  file_.Stop();
  ui_.Stop();
  // The table slots are cleared only after every thread has stopped.
  base::SetThreadLoop(base::kUiThread, nullptr);
  base::SetThreadLoop(base::kIoThread, nullptr);
  base::SetThreadLoop(base::kFileThread, nullptr);
}

void DownloadThreads::RunOnUi(std::function<void()> work) {
  net_test::RunOnUiAndWait(&ui_, std::move(work));
}

namespace {
std::mutex g_log_mutex;
std::condition_variable g_log_changed;
std::vector<std::string> g_log;

// Keeps only the text and ignores the other arguments; the notify comes after the lock is
// released.
void RecordLine(const char*, int, bool, const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.push_back(text);
  }
  g_log_changed.notify_all();
}

// The caller must hold g_log_mutex; only exact whole-line matches count.
int CountLocked(const std::string& text) {
  int count = 0;
  for (const std::string& line : g_log)
    count += line == text ? 1 : 0;
  return count;
}
}  // namespace

void InstallLogRecorder() {
  net::SetNetLogSink(&RecordLine);
}

void ClearLog() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  g_log.clear();
}

// Returns a copy, so the caller reads it without holding the lock while more lines arrive.
std::vector<std::string> LogLines() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  return g_log;
}

int CountLogLines(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  return CountLocked(text);
}

bool WaitForLogLines(const std::string& text, int count, int seconds) {
  std::unique_lock<std::mutex> lock(g_log_mutex);
  // Counts every matching line, including those recorded before the call, so clear the log first
  // when only later lines should count.
  return g_log_changed.wait_for(lock, std::chrono::seconds(seconds),
                                [&] { return CountLocked(text) >= count; });
}

std::string Sha256(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Two hex digits per byte, high nibble first, for the length EVP_Digest reported.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

}  // namespace download_test
