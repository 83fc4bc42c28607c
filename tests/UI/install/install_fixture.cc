/*
 * Builds a fresh installation environment for each test and reads back what the installation
 * logged. SetUp runs the machine fixture's SetUp and installs a new UI message loop as the UI
 * thread's loop. It resets the OS version cache and the run settings, fills the settings for an
 * install into kInstallDir, and points the log at a folder per process, remembering the log's size
 * so LogLines returns only what this test wrote. TearDown drains the log before it detaches and
 * frees the loop and hands back to the machine fixture. RecordingWindow turns each window call
 * into a short text appended to calls.
 */
#include "UI/install/install_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/log_assist.h"
#include "app/run_settings.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/thread_loops.h"
#include "base/waitable_event.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "sysutil/os_version.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;

// The log of the whole test program lies outside the machine roots, which change with every test
// (drive Z: maps the host).
std::string LogHostFolder() {
  // A function-local static computes the folder once per process. The pid keeps two test processes
  // apart, while all tests of one process share the folder, which is why SetUp records log_start_.
  static const std::string folder =
      (fs::temp_directory_path() / ("corvane-install-log-" + std::to_string(getpid()))).string();
  return folder;
}

std::string LogFile() {
  // The single file that LogLines reads and slices for each test.
  return LogHostFolder() + "/0.log";
}

}  // namespace

void RecordingWindow::OnPackageVerified(bool success) {
  calls.push_back(std::string("verified:") + (success ? "1" : "0"));
}
void RecordingWindow::SetRebootNeeded() {
  calls.push_back("reboot");
}
void RecordingWindow::SetInstallFinished() {
  calls.push_back("install-finished");
}
void RecordingWindow::SetProgress(float fraction) {
  char text[32];
  // %.1f rounds to one decimal, so 0.96 records as "progress:1.0" and 0.5 as "progress:0.5";
  // snprintf truncates a text too long for the 32 bytes.
  std::snprintf(text, sizeof(text), "progress:%.1f", fraction);
  calls.push_back(text);
}
void RecordingWindow::ShowPromptAndClose(const std::string& prompt_key) {
  calls.push_back("prompt:" + prompt_key);
}
void RecordingWindow::OnInstallFinished() {
  calls.push_back("installed");
}
void RecordingWindow::ReportInstallFailed(const std::string& error_code) {
  calls.push_back("fail:" + error_code);
}
bool RecordingWindow::ReportInstallFinished() {
  calls.push_back("finish-report");
  // Returns true, so callers see the report as delivered.
  return true;
}
void RecordingWindow::ShutDownAnalytics() {
  calls.push_back("analytics-down");
}

void InstallTest::SetUp() {
  CorvaneMachineToolFixture::SetUp();
  // Tests that call TearDown and SetUp inside one body reuse this same window, so its record must
  // start empty each time.
  window_.calls.clear();
  ui_loop_ = std::make_unique<base::MessageLoop>(base::MessageLoop::Type::kDefault);
  // Work posted to the UI thread lands in this loop and runs only when the test calls
  // RunUntilIdle, so window calls and log posts happen on the test thread at known points.
  base::SetThreadLoop(base::kUiThread, ui_loop_.get());
  // Dropped so the next query reads this test's machine, not a value cached from an earlier one.
  sysutil::ResetOsVersionCacheForTesting();

  app::ResetRunSettingsForTesting();
  app::RunSettings& settings = app::GetRunSettings();
  settings.debug = true;
  settings.install_dir = kInstallDir;
  settings.data_dir = kDataDir;
  settings.package_path = kPackage;
  settings.product_name = L"Corvane";
  settings.product_exe = L"Corvane.exe";
  settings.uninstaller_exe = L"Corvane_unload.exe";
  settings.process_names = {"Corvane.exe", "Corvane_unload.exe"};
  settings.shortcut_name = L"Corvane.lnk";
  settings.shortcut_folder = L"\\Corvane";
  settings.rom_version = "7";
  settings.player_version = "1.0.0.1234";
  settings.installer_version = "1.0.0.0";
  // Start-up has made the data folder (it holds conf.ini and the log) before anything runs.
  fs::create_directories(Host(kDataDir));

  fs::create_directories(LogHostFolder());
  // Init takes a Windows path in ANSI text, so the host folder is translated and then narrowed.
  simlog::LogAssist::Get().Init(simlog::kLogLevel,
                                platform::WideToAnsi(platform::HostToWindowsPath(LogHostFolder())));
  // Runs anything Init posted before the log's size is measured.
  ui_loop_->RunUntilIdle();
  std::error_code ec;
  // Bytes already in the shared log belong to earlier tests, so LogLines starts reading here. With
  // no file yet the start is 0, and the error_code form keeps a missing file from throwing.
  log_start_ = fs::exists(LogFile(), ec) ? fs::file_size(LogFile(), ec) : 0;
}

void InstallTest::TearDown() {
  LogLines();  // Lets every line of this test reach the file before the next test measures it.
  // Detached before it is freed, so the UI thread never refers to a destroyed loop.
  base::SetThreadLoop(base::kUiThread, nullptr);
  ui_loop_.reset();
  CorvaneMachineToolFixture::TearDown();
}

std::vector<std::string> InstallTest::LogLines() {
  ui_loop_->RunUntilIdle();
  // After the UI tasks run, a task posted to the log thread signals this event. That thread runs
  // its tasks in posting order, so once the wait returns, the writes posted before it have been
  // handled.
  if (base::Thread* log_thread = simlog::LogAssist::Get().thread_for_testing()) {
    base::WaitableEvent written(base::WaitableEvent::ResetPolicy::kManual,
                                base::WaitableEvent::InitialState::kNotSignaled);
    log_thread->message_loop()->PostTask(base::BindLambda([&written] { written.Signal(); }));
    written.Wait();
  }
  const std::string text = ReadHostFile(LogFile());
  std::vector<std::string> lines;
  // min yields no lines, rather than an out-of-range substr, if the file is shorter than
  // log_start_.
  size_t start = std::min(log_start_, text.size());
  while (start < text.size()) {
    // Lines end in CRLF; a last line without one runs to the end of text.
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    // "<y>.<m>.<d> hh:mm:ss:mmm <message>\t<file>(<line>)"
    const size_t message = line.find(' ', line.find(' ') + 1);
    line = message == std::string::npos ? line : line.substr(message + 1);
    // rfind cuts only the final tab, so tabs inside the message stay.
    const size_t source = line.rfind('\t');
    lines.push_back(source == std::string::npos ? line : line.substr(0, source));
    // Skips the CRLF; after a last line without one, start passes text.size() and the loop ends.
    start = end + 2;
  }
  return lines;
}

bool InstallTest::Logged(const std::string& message) {
  const std::vector<std::string> lines = LogLines();
  // Matches a whole message exactly, not a substring.
  return std::find(lines.begin(), lines.end(), message) != lines.end();
}

std::string InstallTest::Host(const std::wstring& windows_path) {
  return platform::WindowsToHostPath(windows_path).host_path;
}

void InstallTest::InstallProgram(const std::string& layout_name, const std::wstring& windows_path) {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  // CORVANE_BUILD_DIR names the build tree, with the current directory as fallback:
  // "bin/Corvane.exe" is read from <build>/packages/demo-layout/bin/Corvane.exe.
  const std::string from = std::string(build ? build : ".") + "/packages/demo-layout/" + layout_name;
  const std::string to = Host(windows_path);
  fs::create_directories(fs::path(to).parent_path());
  // The parent folders are made first; copy_file replaces an existing file and throws if the
  // source is missing, which fails the test.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::vector<std::string> InstallTest::FilesUnder(const std::wstring& windows_folder) {
  std::vector<std::string> files;
  const std::string root = Host(windows_folder);
  std::error_code ec;
  // With the error_code forms, a missing or unreadable folder turns the iterator into the end
  // iterator instead of throwing, so the result is an empty list.
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file())
      files.push_back(fs::relative(it->path(), root).string());
  }
  // Sorted so the result does not depend on the order of the directory listing.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace install_test
