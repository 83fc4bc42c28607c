// Child processes of the machine, started from a Windows command line the way CreateProcessW
// starts them: no shell is involved; the program is the command line's first word (an unquoted
// first word with blanks is tried at each blank, "C:\Program" before "C:\Program Files\x.exe"), a
// Windows path translated through the drive map. A name without a folder is looked for in the
// program's own folder, the current directory, C:\Windows\System32 and C:\Windows. ".exe" is tried
// first when the name has no extension, then the name as it stands (host programs have none).
// The arguments after the program name are split with the Windows rules (command_line.h) and
// given to the child as its argument vector; they are not translated unless the options ask for it
// (a host program such as the 7-Zip console tool). Windows needs no execute
// permission, so a program file without one gets it.
//
// Exit codes: the child's own; a child ended by signal N reports 128 + N.
//
// Thread: a Process object is used by one thread at a time; Launch may run on any thread.
#ifndef PLATFORM_PROCESS_H_
#define PLATFORM_PROCESS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr uint32_t kStillActive = 259;

// An anonymous pipe whose write end a child gets as standard output or standard error.
class AnonymousPipe {
 public:
  AnonymousPipe() = default;
  ~AnonymousPipe();
  AnonymousPipe(const AnonymousPipe&) = delete;
  AnonymousPipe& operator=(const AnonymousPipe&) = delete;

  [[nodiscard]] bool Create();
  // Bytes read; 0 when every write end is closed; -1 on failure.
  int64_t Read(void* buffer, size_t size);
  void CloseReadEnd();
  // The parent closes its write end once the child has it, so that reads end with the child.
  void CloseWriteEnd();

 private:
  friend class Process;
  int read_fd_ = -1;
  int write_fd_ = -1;
};

struct LaunchOptions {
  AnonymousPipe* std_output = nullptr;  // Not owned. Null: the child writes to our own.
  AnonymousPipe* std_error = nullptr;   // Not owned.
  std::wstring current_directory;       // Empty: ours.
  // For host programs that cannot read Windows paths: every argument goes through
  // TranslateArgumentPaths (path_translation.h). Windows programs of the machine get their
  // arguments as written.
  bool translate_path_arguments = false;
  // The child leads a process group of its own, so that TerminateGroup can end it together with
  // every program it started (a job object's role on Windows).
  bool own_process_group = false;
};

class Process {
 public:
  enum class WaitResult { kExited, kTimedOut, kFailed };

  // Null with the last error set (kErrorFileNotFound, kErrorBadExeFormat, ...) when the program
  // cannot be found or started.
  static std::unique_ptr<Process> Launch(std::wstring_view command_line, const LaunchOptions& options);

  // Does not end the child; one still running is waited for in the background when it ends.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  uint32_t id() const { return static_cast<uint32_t>(pid_); }
  // The program's host path, as found.
  const std::string& program_host_path() const { return program_; }

  // Negative `timeout_ms`: no limit.
  WaitResult Wait(int64_t timeout_ms);
  // kStillActive while the child runs; false when the code cannot be had.
  bool GetExitCode(uint32_t* code);
  bool Terminate();
  // Ends the child and its process group (started with `own_process_group`) and reaps it, so that
  // nothing it started keeps running or writing; false when it had already ended.
  bool TerminateGroup();

 private:
  Process(int pid, std::string program);
  bool Reap(bool block);

  int pid_;
  std::string program_;
  bool reaped_ = false;
  uint32_t exit_code_ = kStillActive;
};

// Resolves a command line's program to its host path, as Launch does. `arguments_start` gets the
// index where the argument text begins. Empty when no such program exists.
std::string ResolveProgram(std::wstring_view command_line, size_t* arguments_start);

}  // namespace platform

#endif  // PLATFORM_PROCESS_H_
