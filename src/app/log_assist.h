// simlog::LogAssist: the installer's diagnostic log. A caller formats its message, hands it over
// with its source file and line, and returns at once; the line is composed and appended to the log
// file on "log_thread", so no caller ever waits for the disk.
//
//   simlog::LogAssist::Get().Log(__FILE__, __LINE__, 3, simlog::LogFormat("size:%d", n), true);
//   CORVANE_LOG(settings.debug, "Param Path:%s", path.c_str());      // the same, shorter
//
// Hand-over: Log (any thread) posts to the UI thread's loop (loop table slot 0); there the message
// is checked against the enabled flag, the threshold and the started flag, and posted on to the log
// thread, which writes it. Both hops are FIFO queues, so one thread's lines keep their order.
//
// Files: "0.log" and "1.log" in the log folder take turns. At Init the first of them below 128 KiB
// is chosen; when both are 128 KiB or more, the older one is deleted and refilled. A line is
// "<y>.<m>.<d> hh:mm:ss:mmm <message>", followed in debug mode by "\t<file>(<line>)"; each line
// opens, appends and closes the file, so the file is complete on disk after every line.
//
// Threads: threshold, enabled and started live on the UI thread; the file path and all file access
// on the log thread. No lock: the two task hops carry the data across. No failure of the log is
// ever reported.
#ifndef APP_LOG_ASSIST_H_
#define APP_LOG_ASSIST_H_

#include <cstdint>
#include <memory>
#include <string>

#include "app/log_format.h"

namespace base {
class Thread;
}

namespace simlog {

// The level every message of the installer is written at, and the threshold start-up sets.
inline constexpr int kLogLevel = 3;

class LogAssist {
 public:
  // Which parts a line has and where it goes. Fixed at build time.
  enum OutputSwitch : uint8_t {
    kOutputTime = 0x01,     // the local time first
    kOutputLevel = 0x02,    // the level after the time
    kOutputSource = 0x04,   // "\t<file>(<line>)" at the end, in debug mode only
    kOutputFile = 0x08,     // appended to the log file
    kOutputConsole = 0x10,  // printed to standard output
  };
  static constexpr uint8_t kOutputSwitches = kOutputTime | kOutputSource | kOutputFile;

  // A file this size or larger is not continued by the next run.
  static constexpr int64_t kFileSizeLimit = 128 * 1024;

  // The process's log object.
  static LogAssist& Get();

  // A separate log (tests); the process uses Get().
  LogAssist();
  // Stops the log thread if it still runs.
  ~LogAssist();
  LogAssist(const LogAssist&) = delete;
  LogAssist& operator=(const LogAssist&) = delete;

  // Starts the log in `folder` (ANSI; relative folders lie beside the executable). Posts to the UI
  // thread and returns. An empty folder leaves the log disabled; a second Init changes nothing.
  void Init(int threshold, const std::string& folder);

  // Hands one message over. With `enabled` false nothing at all happens. Any thread, once the UI
  // thread's loop is in the loop table; before that the message is dropped.
  void Log(const char* source_file, int line, int level, const std::string& message, bool enabled);

  // Stops "log_thread", letting the lines already handed to it be written; a later Init starts the
  // log again. Owner (UI) thread.
  void StopThread();

  // The log thread's loop while it runs, else null; for tests that wait for the writes.
  base::Thread* thread_for_testing() const { return log_thread_.get(); }

 private:
  void InitOnUiThread(int threshold, std::string folder);
  void ForwardOnUiThread(std::string source_file, int line, int level, std::string message);
  void SelectFileOnLogThread(std::string folder);
  void WriteOnLogThread(std::string source_file, int line, int level, std::string message);

  // UI thread.
  int threshold_ = kLogLevel;
  // Log thread. Empty: nothing is written to disk.
  std::string file_path_;
  // UI thread.
  bool enabled_ = false;
  bool started_ = false;
  // Created on the UI thread by the first Init and started there.
  std::unique_ptr<base::Thread> log_thread_;
};

}  // namespace simlog

// One log statement at the installer's level: the message is formatted by LogFormat and handed
// over with this file's name and line. `enabled` is true or the debug switch.
#define CORVANE_LOG(enabled, ...)                                                                           \
  ::simlog::LogAssist::Get().Log(__FILE__, __LINE__, ::simlog::kLogLevel, ::simlog::LogFormat(__VA_ARGS__), \
                                 (enabled))

#endif  // APP_LOG_ASSIST_H_
