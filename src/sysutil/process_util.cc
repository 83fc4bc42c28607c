#include "sysutil/process_util.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "platform/process_snapshot.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"

namespace sysutil {
namespace {

constexpr size_t kReadPiece = 1024;
// Once the child has ended, its pipes close unless a grandchild inherited them; that long we wait
// for the last bytes before we return what has arrived.
constexpr auto kDrainGrace = std::chrono::seconds(5);

// One pipe read on its own thread until the child's end closes it. Shared with that thread, so that
// an abandoned child (time-out) keeps what the reader needs.
struct Drain {
  platform::AnonymousPipe pipe;
  std::mutex lock;
  std::condition_variable done_signal;
  std::string bytes;  // Guarded by `lock`.
  bool done = false;  // Guarded by `lock`.
};

void DrainUntilClosed(std::shared_ptr<Drain> drain) {
  char piece[kReadPiece];
  for (;;) {
    const int64_t n = drain->pipe.Read(piece, sizeof(piece));
    if (n <= 0)
      break;
    std::lock_guard<std::mutex> hold(drain->lock);
    drain->bytes.append(piece, static_cast<size_t>(n));
  }
  drain->pipe.CloseReadEnd();
  std::lock_guard<std::mutex> hold(drain->lock);
  drain->done = true;
  drain->done_signal.notify_all();
}

std::string Collect(Drain& drain, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(drain.lock);
  drain.done_signal.wait_until(hold, deadline, [&] { return drain.done; });
  return drain.bytes;
}

}  // namespace

bool RunProcess(std::wstring_view command_line,
                int64_t timeout_ms,
                int* exit_code,
                std::string* std_output,
                std::string* std_error,
                ArgumentPaths argument_paths) {
  auto out = std::make_shared<Drain>();
  auto err = std::make_shared<Drain>();
  if (!out->pipe.Create() || !err->pipe.Create())
    return false;

  platform::LaunchOptions options;
  options.std_output = &out->pipe;
  options.std_error = &err->pipe;
  options.translate_path_arguments = argument_paths == ArgumentPaths::kTranslated;
  options.own_process_group = true;
  std::unique_ptr<platform::Process> process = platform::Process::Launch(command_line, options);
  // Our copies of the write ends go, so that the reads end when the child's do.
  out->pipe.CloseWriteEnd();
  err->pipe.CloseWriteEnd();
  if (!process)
    return false;

  std::thread(DrainUntilClosed, out).detach();
  std::thread(DrainUntilClosed, err).detach();

  const platform::Process::WaitResult waited = process->Wait(timeout_ms < 1 ? -1 : timeout_ms);
  if (waited == platform::Process::WaitResult::kTimedOut) {
    // A child past its time-out is ended with its group before the caller goes on, so that no
    // abandoned run keeps writing where the next one works; its pipes then close and the readers
    // end with it.
    process->TerminateGroup();
    *exit_code = kRunProcessTimedOut;
    return false;
  }
  uint32_t code = 0;
  if (waited != platform::Process::WaitResult::kExited || !process->GetExitCode(&code))
    return false;
  *exit_code = static_cast<int>(code);

  const auto deadline = std::chrono::steady_clock::now() + kDrainGrace;
  const std::string out_bytes = Collect(*out, deadline);
  const std::string err_bytes = Collect(*err, deadline);
  if (std_output)
    std_output->append(out_bytes);
  if (std_error)
    std_error->append(err_bytes);
  return true;
}

std::vector<uint32_t> FindProcessIds(std::wstring_view exe_name) {
  std::vector<uint32_t> ids;
  for (const platform::ProcessEntry& entry : platform::SnapshotProcesses()) {
    if (platform::EqualsIgnoringCase(entry.exe_file, exe_name))
      ids.push_back(entry.id);
  }
  return ids;
}

bool ProcessImagePath(uint32_t process_id, std::wstring* path) {
  path->clear();
  std::wstring device_path;
  if (!platform::GetProcessImageFileName(process_id, &device_path))
    return false;
  std::wstring drive_path;
  if (!DevicePathToDrivePath(device_path, &drive_path))
    return false;
  *path = drive_path;
  return true;
}

bool DevicePathToDrivePath(std::wstring_view device_path, std::wstring* drive_path) {
  *drive_path = std::wstring(device_path);
  for (const std::wstring& root : platform::GetLogicalDriveStrings()) {
    if (root == L"A:\\" || root == L"B:\\")
      continue;
    const std::wstring drive = root.substr(0, 2);
    std::wstring device;
    if (!platform::QueryDosDevice(drive, &device))
      return false;
    if (device_path.size() < device.size() ||
        !platform::EqualsIgnoringCase(device_path.substr(0, device.size()), device)) {
      continue;
    }
    // "\Device\HarddiskVolume2" must not claim "\Device\HarddiskVolume25\...".
    if (device_path.size() > device.size() && device_path[device.size()] != L'\\')
      continue;
    *drive_path = drive + std::wstring(device_path.substr(device.size()));
    return true;
  }
  return false;
}

}  // namespace sysutil
