/*
 * Starts child programs from a Windows-style command line and tracks them until they are
 * collected. ResolveProgram finds the program's host file through FindProgramFile, which tries a
 * fixed list of folders and an ".exe" suffix. Launch then builds the argument vector, connects
 * AnonymousPipe write ends to the child's standard output and error, and calls posix_spawn. A
 * Process holds the pid, and its Wait, GetExitCode and TerminateGroup go through Reap, which sets
 * reaped_ and exit_code_ once; later calls answer from that state. A Process dropped before
 * reaping hands its pid to a detached thread that collects it.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/command_line.h"
#include "platform/file_system.h"
#include "platform/internal/errno_mapping.h"
#include "platform/module.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

// Passed to posix_spawn so the child inherits this process's environment unchanged.
extern char** environ;

namespace platform {
namespace {

// Only space and tab separate words here; any other whitespace stays part of a program name.
bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

// stat follows symbolic links, so a link to a regular file counts, while folders and missing paths
// do not.
bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of a program name, trying ".exe" first when the name has none.
std::string FindProgramFile(const std::wstring& name) {
  std::vector<std::wstring> folders;
  // A name with no slash, backslash or colon is bare and is searched in four folders in order; any
  // other name is used as given, with one empty folder prefix.
  if (name.find_first_of(L"\\/:") == std::wstring::npos) {
    const std::wstring module = GetModuleFileName(GetModuleHandle());
    // rfind + 1 keeps the trailing backslash; when there is none, npos + 1 wraps to 0 and the
    // prefix is empty.
    folders.push_back(module.substr(0, module.rfind(L'\\') + 1));
    folders.push_back(GetCurrentDirectory() + L"\\");
    folders.push_back(L"C:\\Windows\\System32\\");
    folders.push_back(L"C:\\Windows\\");
  } else {
    folders.push_back(L"");
  }
  // The extension test looks only after the last separator, so "C:\my.dir\tool" has none and
  // "tool.exe" is tried first.
  const size_t slash = name.find_last_of(L"\\/");
  const bool has_extension =
      name.find(L'.', slash == std::wstring::npos ? 0 : slash + 1) != std::wstring::npos;
  for (const std::wstring& folder : folders) {
    std::vector<std::wstring> candidates;
    if (!has_extension)
      candidates.push_back(folder + name + L".exe");
    candidates.push_back(folder + name);
    // The first candidate that translates and is a regular file wins: "cmd" tries "<module
    // folder>\cmd.exe", then "<module folder>\cmd", before the current directory is looked at.
    for (const std::wstring& c : candidates) {
      const TranslatedPath host = WindowsToHostPath(c);
      if (host && IsRegularFile(host.host_path))
        return host.host_path;
    }
  }
  return {};
}

}  // namespace

AnonymousPipe::~AnonymousPipe() {
  CloseReadEnd();
  CloseWriteEnd();
}

bool AnonymousPipe::Create() {
  int fds[2];
  // O_CLOEXEC keeps both ends out of other children; Launch's dup2 file actions give the child
  // copies on descriptors 1 and 2, and dup2 does not carry that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    // The errno is mapped to a Windows error so callers read it through the same last-error path
    // as every other failure here.
    SetLastError(internal::Win32ErrorFromErrno(errno));
    return false;
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  return true;
}

int64_t AnonymousPipe::Read(void* buffer, size_t size) {
  if (read_fd_ < 0)
    return -1;
  // An interrupted read is retried, so a signal is not mistaken for failure or end of file.
  for (;;) {
    const ssize_t n = read(read_fd_, buffer, size);
    if (n >= 0)
      return n;
    if (errno != EINTR)
      return -1;
  }
}

void AnonymousPipe::CloseReadEnd() {
  if (read_fd_ >= 0)
    close(read_fd_);
  read_fd_ = -1;
}

void AnonymousPipe::CloseWriteEnd() {
  if (write_fd_ >= 0)
    close(write_fd_);
  write_fd_ = -1;
}

std::string ResolveProgram(std::wstring_view line, size_t* arguments_start) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i]))
    ++i;
  if (i >= line.size())
    return {};
  // Quoted form: the name is the text between the quotes, and with no closing quote it runs to the
  // end of the line. For "\"C:\a b\x\" -v" the name is C:\a b\x and arguments_start points just
  // past the closing quote. arguments_start is left untouched whenever nothing is found.
  if (line[i] == L'"') {
    const size_t close = line.find(L'"', i + 1);
    const size_t end = close == std::wstring_view::npos ? line.size() : close;
    *arguments_start = close == std::wstring_view::npos ? line.size() : close + 1;
    return FindProgramFile(std::wstring(line.substr(i + 1, end - i - 1)));
  }
  // Unquoted: try the text up to each blank in turn, as Windows does.
  size_t end = i;
  // Each try spans from i to the end of the current word, so blanks inside stay. For "C:\Program
  // Files\x.exe /q", "C:\Program" is tried, then "C:\Program Files\x.exe", and arguments_start is
  // set to the blank before "/q".
  for (;;) {
    while (end < line.size() && !IsBlank(line[end]))
      ++end;
    const std::string found = FindProgramFile(std::wstring(line.substr(i, end - i)));
    if (!found.empty()) {
      *arguments_start = end;
      return found;
    }
    if (end >= line.size())
      return {};
    while (end < line.size() && IsBlank(line[end]))
      ++end;
  }
}

std::unique_ptr<Process> Process::Launch(std::wstring_view command_line, const LaunchOptions& options) {
  size_t arguments_start = 0;
  const std::string program = ResolveProgram(command_line, &arguments_start);
  if (program.empty()) {
    SetLastError(kErrorFileNotFound);
    return nullptr;
  }
  struct stat st;
  // Owner execute is added when it is missing; a file stat cannot read is left as it is.
  if (stat(program.c_str(), &st) == 0 && !(st.st_mode & S_IXUSR))
    chmod(program.c_str(), st.st_mode | S_IXUSR);

  // argv[0] is the resolved host path, not the name as written on the command line.
  std::vector<std::string> args{program};
  for (const std::wstring& a : SplitArguments(command_line.substr(arguments_start))) {
    args.push_back(options.translate_path_arguments ? TranslateArgumentPaths(a) : WideToUtf8(a));
  }
  // argv points into the strings held by args, so args must stay unchanged and alive until
  // posix_spawn returns.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null, so it never waits on input from ours.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Only a pipe whose write end is open is wired in; otherwise the child keeps this process's
  // stream.
  if (options.std_output && options.std_output->write_fd_ >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.std_output->write_fd_, 1);
  }
  if (options.std_error && options.std_error->write_fd_ >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.std_error->write_fd_, 2);
  }
  std::string directory;
  if (!options.current_directory.empty()) {
    const TranslatedPath host = WindowsToHostPath(options.current_directory);
    // A directory that cannot be translated fails with kErrorDirectory before anything is spawned,
    // and the file actions are released first.
    if (!host) {
      posix_spawn_file_actions_destroy(&actions);
      SetLastError(kErrorDirectory);
      return nullptr;
    }
    directory = host.host_path;
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling, whatever this process has set up.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // With an empty mask the child does not inherit signals blocked in the launching thread.
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigmask(&attributes, &empty);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (options.own_process_group) {
    // Group 0 makes the child's group id equal its pid, which TerminateGroup relies on when it
    // signals -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    // posix_spawn returns the error number rather than setting errno. ENOEXEC means the file is no
    // program the host can run.
    SetLastError(rc == ENOEXEC ? kErrorBadExeFormat : internal::Win32ErrorFromErrno(rc));
    return nullptr;
  }
  SetLastError(kErrorSuccess);
  return std::unique_ptr<Process>(new Process(pid, program));
}

Process::Process(int pid, std::string program) : pid_(pid), program_(std::move(program)) {}

Process::~Process() {
  if (reaped_)
    return;
  // Nobody waits for the child any more; collect it when it ends so that it leaves no zombie.
  const int pid = pid_;
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// WNOHANG makes waitpid return 0 while the child runs, so r != pid_ yields false and exit_code_
// stays kStillActive. A child ended by SIGKILL (9) records 128 + 9 = 137.
bool Process::Reap(bool block) {
  if (reaped_)
    return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_)
    return false;
  reaped_ = true;
  if (WIFEXITED(status)) {
    exit_code_ = static_cast<uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    exit_code_ = 128u + static_cast<uint32_t>(WTERMSIG(status));
  }
  return true;
}

Process::WaitResult Process::Wait(int64_t timeout_ms) {
  if (reaped_)
    return WaitResult::kExited;
  if (timeout_ms < 0)
    return Reap(true) ? WaitResult::kExited : WaitResult::kFailed;
  // A pidfd becomes readable when the child exits, so the blocking Reap after the poll returns at
  // once.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      pollfd p{pidfd, POLLIN, 0};
      // A deadline already passed becomes a final zero-length poll, and the cap keeps the count
      // inside int. An EINTR loops back and recomputes the time left.
      const int r = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, 1 << 30))));
      if (r > 0)
        break;
      if (r == 0) {
        close(pidfd);
        return WaitResult::kTimedOut;
      }
      if (errno != EINTR) {
        close(pidfd);
        return WaitResult::kFailed;
      }
    }
    close(pidfd);
    return Reap(true) ? WaitResult::kExited : WaitResult::kFailed;
  }
  // Without process descriptors: look every few milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (Reap(false))
      return WaitResult::kExited;
    if (std::chrono::steady_clock::now() >= deadline)
      return WaitResult::kTimedOut;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Collects the child if it has ended; while it runs, exit_code_ still holds kStillActive.
bool Process::GetExitCode(uint32_t* code) {
  if (!reaped_)
    Reap(false);
  *code = exit_code_;
  return true;
}

bool Process::Terminate() {
  // Once reaped, the pid may already belong to another process, so no signal is sent.
  if (reaped_)
    return false;
  return kill(pid_, SIGKILL) == 0;
}

bool Process::TerminateGroup() {
  if (reaped_)
    return false;
  // The child leads its own group; everything it started and did not move elsewhere goes with it.
  const bool ended = kill(-pid_, SIGKILL) == 0 || kill(pid_, SIGKILL) == 0;
  Reap(true);
  // The other members die asynchronously; the caller is promised they are gone, so wait (briefly:
  // SIGKILL cannot be refused) until the group is empty.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // kill with signal 0 only probes whether any group member remains, up to 5 seconds after the
  // leader is reaped.
  while (kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ended;
}

}  // namespace platform
