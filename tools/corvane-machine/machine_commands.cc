// The machine's own commands: creating the root, what the machine is, and its paths.
#include <cstdio>

#include "command.h"
#include "platform/file_system.h"
#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"
#include "sysutil/machine_facts.h"
#include "sysutil/os_version.h"

namespace corvane_machine {
namespace {

// Maps a drive type to the word Info prints in its drives column; any type without a case here
// prints as "unknown".
const char* DriveTypeName(platform::DriveType type) {
  switch (type) {
    case platform::DriveType::kFixed:
      return "fixed";
    case platform::DriveType::kRemovable:
      return "removable";
    case platform::DriveType::kRemote:
      return "network";
    case platform::DriveType::kCdrom:
      return "cdrom";
    case platform::DriveType::kRamDisk:
      return "ramdisk";
    default:
      return "unknown";
  }
}

// Takes no arguments (kCommands gives 0 and 0). The root comes from MachineRootPath, so a --root
// handled in main, or CORVANE_MACHINE, decides where it is created; on failure InitializeMachine
// fills error and main prints it.
int Init(const std::vector<std::string>&, std::string* error) {
  const std::string root = platform::MachineRootPath();
  if (!platform::InitializeMachine(root, error))
    return 1;
  std::printf("machine root: %s\n", root.c_str());
  return 0;
}

int Info(const std::vector<std::string>&, std::string* error) {
  const std::string root = platform::MachineRootPath();
  const auto machine = platform::CurrentMachine();
  // A last warning starting with "machine root not created" (rfind at position 0 is a prefix test)
  // is fatal: there is no machine to describe, so that warning becomes the error and nothing is
  // printed.
  if (!machine->warnings.empty() && machine->warnings.back().rfind("machine root not created", 0) == 0) {
    *error = machine->warnings.back();
    return 1;
  }
  platform::OsVersionInfo version;
  const bool has_version = platform::GetVersionEx(&version);
  // ClassifyOsVersion gets null when GetVersionEx fails, which is why the code is printed in both
  // branches below.
  const sysutil::OsVersionCode code = sysutil::ClassifyOsVersion(has_version ? &version : nullptr);
  std::printf("machine root: %s\n", root.c_str());
  if (has_version) {
    std::printf("version: %u.%u.%u %s (%s, code %d)\n", version.major, version.minor, version.build,
                platform::WideToUtf8(version.service_pack).c_str(), sysutil::OsVersionNameOf(code).c_str(),
                code);
  } else {
    std::printf("version: unavailable (code %d)\n", code);
  }
  std::printf("64-bit: %s\n", machine->is_64bit ? "yes" : "no");
  std::printf("code page: %u\n", machine->ansi_code_page);
  std::printf("language: 0x%04X\n", machine->language_id);
  std::printf("user: %s\n", platform::WideToUtf8(machine->user_name).c_str());
  std::printf("processors: %d, memory: %d MB\n", sysutil::GetProcessorCount(),
              sysutil::GetTotalPhysicalMemoryMB());
  // depth stays 0 when GetDisplayBitsPerPixel does not set it; its result is not checked.
  int depth = 0;
  platform::GetDisplayBitsPerPixel(&depth);
  std::printf("display depth: %d\n", depth);
  std::printf("drives:\n");
  for (const platform::DriveConfig& d : machine->drives) {
    // Builds a drive root such as L"C:\\" from the letter, the form the free-space query takes.
    const std::wstring root_path = std::wstring(1, d.letter) + L":\\";
    platform::DiskSpace space;
    const bool has_space = platform::GetDiskFreeSpaceEx(root_path, &space);
    // Free bytes are shifted right by 20 to give whole MiB, e.g. 3,221,225,472 bytes prints 3072;
    // "?" stands in when the query failed, "(none)" when the drive has no device name.
    std::printf("  %c: %-9s %-6s %s free %s MiB device %s\n", static_cast<char>(d.letter),
                DriveTypeName(d.type), d.file_system.c_str(), d.host_folder.c_str(),
                has_space ? std::to_string(space.total_free_bytes >> 20).c_str() : "?",
                d.device_name.empty() ? "(none)" : platform::WideToUtf8(d.device_name).c_str());
  }
  for (const std::string& entry : machine->connect_to)
    std::printf("connect-to: %s\n", entry.c_str());
  if (!machine->ca_file.empty())
    std::printf("ca file: %s\n", machine->ca_file.c_str());
  // Every warning is listed here, including those that did not stop the command above.
  for (const std::string& w : machine->warnings)
    std::printf("warning: %s\n", w.c_str());
  return 0;
}

// args[0] always exists because kCommands asks for exactly one argument and main checks the count
// first. A false TranslatedPath carries an error code that PathErrorMessage turns into the reason.
int Path(const std::vector<std::string>& args, std::string* error) {
  const platform::TranslatedPath host = platform::WindowsToHostPath(platform::Utf8ToWide(args[0]));
  if (!host) {
    *error = args[0] + ": " + platform::PathErrorMessage(host.error);
    return 1;
  }
  std::printf("%s\n", host.host_path.c_str());
  return 0;
}

int WinPath(const std::vector<std::string>& args, std::string* error) {
  // An empty Windows path means no drive of this machine maps the host path.
  const std::wstring windows = platform::HostToWindowsPath(args[0]);
  if (windows.empty()) {
    *error = args[0] + ": no drive of this machine holds the path";
    return 1;
  }
  std::printf("%s\n", platform::WideToUtf8(windows).c_str());
  return 0;
}

int Pending(const std::vector<std::string>&, std::string*) {
  for (const platform::PendingFileOperation& op : platform::PendingFileOperations()) {
    // An operation with an empty destination is a delete; otherwise it is a move from `from` to
    // `to`.
    if (op.to.empty()) {
      std::printf("delete %s\n", platform::WideToUtf8(op.from).c_str());
    } else {
      std::printf("move %s -> %s\n", platform::WideToUtf8(op.from).c_str(),
                  platform::WideToUtf8(op.to).c_str());
    }
  }
  return 0;
}

// main checks these argument limits before calling run, so the handlers index args without
// checking.
constexpr Command kCommands[] = {
    {"init", "", "create the machine root with its defaults (an existing machine.ini stays)", 0, 0, Init},
    {"info", "", "drives, version, code page, language, 64-bit, and machine.ini warnings", 0, 0, Info},
    {"path", "WINPATH", "the host path of a Windows path", 1, 1, Path},
    {"winpath", "HOSTPATH", "the Windows path of a host path", 1, 1, WinPath},
    {"pending", "", "file operations recorded for the next restart", 0, 0, Pending},
};

}  // namespace

std::span<const Command> MachineCommands() {
  return kCommands;
}

}  // namespace corvane_machine
