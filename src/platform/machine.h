// The Windows machine the installer runs on: a folder on this host (the machine root) that holds
// machine.ini, the drives' folders (C: is drive_c/) and the machine's own state (state/).
//
// The root is named by the environment variable CORVANE_MACHINE, else
// $HOME/.local/share/corvane/machine. The first use creates it with a default machine.ini and the
// Windows folders (C:\Windows\System32, C:\Program Files, C:\Users\<user>\...). machine.ini:
//
//   [system]
//   version = 10.0.19045         ; major.minor[.build] of Windows ("unavailable": the query fails)
//   service_pack =               ; e.g. Service Pack 2
//   platform_id = 2              ; 2 = NT family; anything else makes the version query unusable
//   64bit = yes                  ; 64-bit Windows: the installer (a 32-bit program) runs under WOW64
//   wow64_probe = yes            ; "no": the WOW64 query itself is unavailable
//   ansi_code_page = 1252
//   language_id = 0x0409         ; system default language; default from the host locale
//   user_name = alice
//   processor_count, processor_type, memory_mb  ; optional: replace the host's own figures
//
//   [drive C]                    ; one section per drive letter
//   host_folder = drive_c        ; relative to the machine root, or absolute
//   type = fixed                 ; fixed, removable, network, cdrom, ramdisk
//   file_system = NTFS
//   device = \Device\HarddiskVolume2   ; empty: the device-name query of this drive fails
//   free_mib = 4096              ; optional: replaces the host's free space
//
//   [network]                    ; see network_settings.h
//   [display]
//   depth = 32                   ; colour depth in bits per pixel
//
// Lines that cannot be read and values that make no sense are ignored with a warning on standard
// error ("machine.ini line N: ..."); the value then keeps its default. Without any [drive X]
// section the machine has C: -> drive_c/ and Z: -> / (so every host path has a Windows form).
//
// Thread: any. The configuration is re-read when machine.ini or CORVANE_MACHINE changes.
#ifndef PLATFORM_MACHINE_H_
#define PLATFORM_MACHINE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network_adapter.h"

namespace platform {

// The drive types of the drive-type query, with their Windows numbers.
enum class DriveType : uint32_t {
  kUnknown = 0,
  kNoRootDirectory = 1,
  kRemovable = 2,
  kFixed = 3,
  kRemote = 4,
  kCdrom = 5,
  kRamDisk = 6,
};

struct DriveConfig {
  wchar_t letter = L'C';    // Upper case.
  std::string host_folder;  // Absolute host path without a trailing "/" (except "/" itself).
  DriveType type = DriveType::kFixed;
  std::string file_system = "NTFS";
  std::wstring device_name;  // "\Device\HarddiskVolume2"; empty when the device query fails.
  std::optional<uint64_t> free_mib;
};

struct MachineConfig {
  std::string root;  // Host path of the machine root.

  // [system]
  uint32_t version_major = 10;
  uint32_t version_minor = 0;
  uint32_t version_build = 19045;
  uint32_t platform_id = 2;
  bool version_query_available = true;  // "version = unavailable": the version query fails.
  std::wstring service_pack;
  bool is_64bit = true;
  bool wow64_probe_available = true;
  unsigned ansi_code_page = 1252;
  uint16_t language_id = 0x0409;
  std::wstring user_name = L"User";
  std::optional<uint32_t> processor_count;
  std::optional<uint32_t> processor_type;
  std::optional<uint64_t> memory_mb;

  // [drive X], sorted by letter.
  std::vector<DriveConfig> drives;

  // [network]
  std::vector<std::string> connect_to;  // libcurl connect-to entries.
  std::string ca_file;                  // Host path; empty = the system's default.
  // Adapters given by machine.ini instead of the host's; `adapters_unreadable` makes the adapter
  // list query fail.
  std::optional<std::vector<NetworkAdapter>> adapters;
  bool adapters_unreadable = false;

  // [display]
  std::optional<int> display_depth;

  // Problems found while reading machine.ini, one line each.
  std::vector<std::string> warnings;

  const DriveConfig* FindDrive(wchar_t letter) const;
};

// The machine root as a host path (CORVANE_MACHINE or the default). Does not create it.
std::string MachineRootPath();

// The current machine, creating the root with its defaults on first use. Never null: when the
// root cannot be created, the defaults are used and the reason is in `warnings`.
std::shared_ptr<const MachineConfig> CurrentMachine();

// Creates the machine root `root` (host path) with a default machine.ini and the Windows folders
// when they are missing; leaves an existing machine.ini alone. False with a reason in `error`.
bool InitializeMachine(const std::string& root, std::string* error);

// Reads machine.ini of `root` (host path) without creating anything.
std::shared_ptr<const MachineConfig> ReadMachineConfig(const std::string& root);

// Raw machine.ini value of the current machine; nullopt when missing.
std::optional<std::string> MachineIniValue(std::string_view section, std::string_view key);

// Host path of a file in the machine's state folder (root/state/<name>); the folder is created.
std::string MachineStatePath(std::string_view name);

}  // namespace platform

#endif  // PLATFORM_MACHINE_H_
