#include "app/log_assist.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/internal/folder_util.h"
#include "app/internal/log_line.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/thread_loops.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"

namespace simlog {

namespace {

constexpr char kLogThreadName[] = "log_thread";
constexpr const char* kLogFileNames[] = {"0.log", "1.log"};

struct LogFileState {
  int64_t size = 0;  // 0 when the file cannot be opened.
  std::filesystem::file_time_type last_write{};
};

LogFileState ReadLogFileState(const std::wstring& path) {
  LogFileState state;
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                 platform::CreateDisposition::kOpenExisting)) {
    return state;
  }
  state.size = file.Size() < 0 ? 0 : file.Size();
  file.Close();
  // The stand-in's file services carry no times; the host file's modification time is the file's
  // last-write time.
  const platform::TranslatedPath host = platform::WindowsToHostPath(path);
  std::error_code error;
  if (host) {
    const auto time = std::filesystem::last_write_time(host.host_path, error);
    if (!error)
      state.last_write = time;
  }
  return state;
}

// "<y>.<m>.<d> hh:mm:ss:mmm " in local time; the date parts are not zero-padded.
std::string LocalTimeField() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "%d.%d.%d %02d:%02d:%02d:%03d ", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return buffer;
}

// The file is written the way a text-mode stream writes on the installer's home system: each line
// break goes to disk as CR LF.
std::string ToTextMode(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n')
      out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace

LogAssist& LogAssist::Get() {
  // Built on first use and never destroyed: lines may be handed over from any thread until the
  // process ends, and start-up stops the log thread itself.
  static LogAssist* const instance = new LogAssist();
  return *instance;
}

LogAssist::LogAssist() = default;

LogAssist::~LogAssist() {
  StopThread();
}

void LogAssist::Init(int threshold, const std::string& folder) {
  base::MessageLoop* ui_loop = base::GetThreadLoop(base::kUiThread);
  if (!ui_loop)
    return;
  ui_loop->PostTask(base::Bind(&LogAssist::InitOnUiThread, base::Unretained(this), threshold, folder));
}

void LogAssist::Log(const char* source_file, int line, int level, const std::string& message, bool enabled) {
  if (!enabled)
    return;
  base::MessageLoop* ui_loop = base::GetThreadLoop(base::kUiThread);
  if (!ui_loop)
    return;
  ui_loop->PostTask(base::Bind(&LogAssist::ForwardOnUiThread, base::Unretained(this),
                               std::string(source_file ? source_file : "NULL"), line, level, message));
}

void LogAssist::StopThread() {
  if (log_thread_)
    log_thread_->Stop();
  // A later Init (another run in the same process) starts the log again.
  started_ = false;
}

void LogAssist::InitOnUiThread(int threshold, std::string folder) {
  if (folder.empty() || started_)
    return;
  enabled_ = true;
  started_ = true;
  threshold_ = threshold;
  if (!log_thread_)
    log_thread_ = std::make_unique<base::Thread>(kLogThreadName);
  if (!log_thread_->IsRunning())
    log_thread_->Start();
  if (log_thread_->IsRunning() && log_thread_->message_loop()) {
    log_thread_->message_loop()->PostTask(
        base::Bind(&LogAssist::SelectFileOnLogThread, base::Unretained(this), std::move(folder)));
  }
}

void LogAssist::ForwardOnUiThread(std::string source_file, int line, int level, std::string message) {
  if (!enabled_ || level > threshold_ || !started_)
    return;
  if (!log_thread_ || !log_thread_->IsRunning() || !log_thread_->message_loop())
    return;
  log_thread_->message_loop()->PostTask(base::Bind(&LogAssist::WriteOnLogThread, base::Unretained(this),
                                                   std::move(source_file), line, level, std::move(message)));
}

void LogAssist::SelectFileOnLogThread(std::string folder) {
  // A relative folder lies beside the executable; an absolute one stands for itself.
  std::wstring log_folder = platform::AnsiToWide(folder);
  if (!app::internal::IsAbsoluteWindowsPath(log_folder)) {
    const std::wstring module_path = platform::GetModuleFileName(platform::GetModuleHandle());
    std::wstring module_folder = app::internal::FolderOf(module_path);
    if (!module_folder.empty())
      module_folder += L'\\';
    log_folder = module_folder + log_folder;
  }
  while (!log_folder.empty() && (log_folder.back() == L'\\' || log_folder.back() == L'/'))
    log_folder.pop_back();

  // A plain file in the folder's place would keep the log from ever being written: it goes.
  // Only the last level is created; a missing parent leaves the log without a file.
  if (platform::PathExists(log_folder) && !platform::IsDirectory(log_folder)) {
    platform::SetFileAttributes(log_folder, platform::kFileAttributeNormal);
    platform::DeleteFile(log_folder);
  }
  if (!platform::IsDirectory(log_folder))
    platform::CreateDirectory(log_folder);
  if (!platform::IsDirectory(log_folder))
    return;

  std::wstring paths[2];
  LogFileState states[2];
  for (int i = 0; i < 2; ++i) {
    paths[i] = log_folder + L'\\' + platform::AnsiToWide(kLogFileNames[i]);
    states[i] = ReadLogFileState(paths[i]);
    if (states[i].size < kFileSizeLimit) {
      file_path_ = platform::WideToAnsi(paths[i]);
      return;
    }
  }
  // Both are full: the older one (file 0 on a tie) starts again from empty.
  const int older = states[1].last_write < states[0].last_write ? 1 : 0;
  platform::SetFileAttributes(paths[older], platform::kFileAttributeNormal);
  platform::DeleteFile(paths[older]);
  file_path_ = platform::WideToAnsi(paths[older]);
}

void LogAssist::WriteOnLogThread(std::string source_file, int line, int level, std::string message) {
  internal::LogLine text;
  if (kOutputSwitches & kOutputTime)
    text.Append(LocalTimeField());
  if (kOutputSwitches & kOutputLevel) {
    text.Append(std::to_string(level));
    text.Append(" ");
  }
  text.Append(message);
  if ((kOutputSwitches & kOutputSource) && app::GetRunSettings().debug) {
    text.Append("\t");
    text.Append(app::internal::FileNameOf(std::string_view(source_file)));
    text.Append("(");
    text.Append(std::to_string(line));
    text.Append(")");
  }
  text.EndLine();

  if (kOutputSwitches & kOutputConsole)
    std::fwrite(text.text().data(), 1, text.text().size(), stdout);

  if (!(kOutputSwitches & kOutputFile) || file_path_.empty())
    return;
  platform::File file;
  if (!file.Open(platform::AnsiToWide(file_path_), platform::FileAccess::kWrite,
                 platform::FileShare::kReadWrite, platform::CreateDisposition::kOpenAlways)) {
    return;  // This line is lost; the next one tries again.
  }
  const int64_t end = file.Size();
  const std::string bytes = ToTextMode(text.text());
  // A failed write (full disk) loses the line; there is nobody to tell.
  if (end >= 0 && file.Seek(end))
    static_cast<void>(file.Write(bytes.data(), bytes.size()));
  file.Close();
}

}  // namespace simlog
