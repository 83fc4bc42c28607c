/*
 * Tests how the machine description is built from machine.ini. A fresh root gets default folders,
 * drives and system values, and each bad line becomes a warning while its default is kept. Drive,
 * system, display and network sections feed the query functions. Each test rewrites machine.ini
 * with WriteMachineIni and then calls the query functions, which already see the new text, so the
 * calls must come after the write they depend on.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/machine_root_fixture.h"
#include "platform/network_settings.h"
#include "platform/system_info.h"
#include "platform/volume.h"

namespace platform {
namespace {

class MachineTest : public MachineRootFixture {};

TEST_F(MachineTest, FirstUseCreatesTheMachineWithDefaults) {
  const std::string fresh = root_ + "/fresh";
  // Points the environment at a folder that does not exist yet, so the first CurrentMachine call
  // must create it.
  setenv("CORVANE_MACHINE", fresh.c_str(), 1);
  EXPECT_EQ(MachineRootPath(), fresh);
  const auto machine = CurrentMachine();
  EXPECT_TRUE(HostExists(fresh + "/machine.ini"));
  EXPECT_TRUE(HostExists(fresh + "/drive_c/Windows/System32"));
  EXPECT_TRUE(HostExists(fresh + "/drive_c/Program Files (x86)"));
  const std::string user(machine->user_name.begin(), machine->user_name.end());
  EXPECT_TRUE(HostExists(fresh + "/drive_c/Users/" + user + "/AppData/Local/Temp"));
  EXPECT_TRUE(HostExists(fresh + "/drive_c/Users/" + user + "/Desktop"));
  EXPECT_EQ(machine->version_major, 10u);
  EXPECT_TRUE(machine->is_64bit);
  EXPECT_EQ(machine->ansi_code_page, 1252u);
  ASSERT_EQ(machine->drives.size(), 2u);
  EXPECT_EQ(machine->drives[0].letter, L'C');
  EXPECT_EQ(machine->drives[0].host_folder, fresh + "/drive_c");
  EXPECT_EQ(machine->drives[0].device_name, L"\\Device\\HarddiskVolume2");
  EXPECT_EQ(machine->drives[1].letter, L'Z');
  // Drive Z maps the whole host file system.
  EXPECT_EQ(machine->drives[1].host_folder, "/");
  EXPECT_TRUE(machine->warnings.empty()) << machine->warnings.front();
  // An existing machine.ini is left alone.
  WriteHostFile(fresh + "/machine.ini", "[system]\nversion = 6.1\n");
  std::string error;
  EXPECT_TRUE(InitializeMachine(fresh, &error)) << error;
  EXPECT_EQ(ReadHostFile(fresh + "/machine.ini"), "[system]\nversion = 6.1\n");
  // Reading the kept file gives version 6.1, so its minor part is 1.
  EXPECT_EQ(CurrentMachine()->version_minor, 1u);
}

TEST_F(MachineTest, GarbageLinesAreReportedAndDefaultsKept) {
  // Every line after the first is a bad value, an incomplete section or an unusable drive or
  // network entry. The warnings must name each one, and the defaults must survive.
  WriteMachineIni(
      "this is not ini\n"
      "[system]\n"
      "version = ten\n"
      "64bit = maybe\n"
      "ansi_code_page = 77777\n"
      "processor_count = -3\n"
      "user_name = a/b\n"
      "=novalue\n"
      "[drive 1]\n"
      "host_folder = x\n"
      "[drive D]\n"
      "type = floppy\n"
      "[display]\n"
      "depth = 31\n"
      "[network]\n"
      "map.1 = nonsense\n"
      "[unterminated\n");
  const auto machine = CurrentMachine();
  EXPECT_EQ(machine->version_major, 10u);
  EXPECT_TRUE(machine->is_64bit);
  EXPECT_EQ(machine->ansi_code_page, 1252u);
  EXPECT_FALSE(machine->processor_count.has_value());
  EXPECT_FALSE(machine->display_depth.has_value());
  EXPECT_TRUE(machine->connect_to.empty());
  // No usable drive section: the default drives.
  ASSERT_EQ(machine->drives.size(), 2u);
  std::string all;
  for (const std::string& w : machine->warnings)
    all += w + "\n";
  for (const char* expected :
       {"line 1:", "line 8:", "line 17:", "version", "64bit", "ansi_code_page", "processor_count",
        "user_name", "[drive 1]", "no host_folder", "floppy", "depth", "map.1"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << "missing warning about " << expected << " in\n"
                                                     << all;
  }
}

TEST_F(MachineTest, DrivesFromMachineIni) {
  std::filesystem::create_directories(root_ + "/d");
  WriteMachineIni(
      "[drive C]\nhost_folder = drive_c\n"
      "[drive e]\nhost_folder = " +
      root_ +
      "/d\ntype = removable\nfile_system = FAT32\nfree_mib = 2047\n"
      "device = \\Device\\HarddiskVolume9\n"
      "[drive F]\nhost_folder = d\ndevice =\n");
  EXPECT_EQ(GetLogicalDriveStrings(), (std::vector<std::wstring>{L"C:\\", L"E:\\", L"F:\\"}));
  // One bit per letter, counting from A as bit 0: C, E and F give 4 + 16 + 32 = 52.
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 4) | (1u << 5));
  EXPECT_EQ(GetDriveType(L"E:\\"), DriveType::kRemovable);
  EXPECT_EQ(GetDriveType(L"C:\\x"), DriveType::kFixed);
  EXPECT_EQ(GetDriveType(L"Q:\\"), DriveType::kNoRootDirectory);
  std::wstring fs;
  // Any path on the drive works, including one with a lower-case letter and a folder part.
  ASSERT_TRUE(GetVolumeFileSystemName(L"e:\\games", &fs));
  EXPECT_EQ(fs, L"FAT32");
  EXPECT_FALSE(GetVolumeFileSystemName(L"Q:\\", &fs));
  DiskSpace space;
  ASSERT_TRUE(GetDiskFreeSpaceEx(L"E:", &space));
  // free_mib is in mebibytes: 2047 << 20 = 2146435072 bytes.
  EXPECT_EQ(space.total_free_bytes, 2047ull << 20);
  ASSERT_TRUE(GetDiskFreeSpaceEx(L"C:\\Windows", &space));
  EXPECT_GT(space.total_bytes, 0u);
  EXPECT_FALSE(GetDiskFreeSpaceEx(L"Q:\\", &space));
  std::wstring device;
  ASSERT_TRUE(QueryDosDevice(L"E:", &device));
  EXPECT_EQ(device, L"\\Device\\HarddiskVolume9");
  // F has an empty device value, so the query for it fails instead of returning an empty name.
  EXPECT_FALSE(QueryDosDevice(L"F:", &device));  // Its device query fails.
  EXPECT_FALSE(QueryDosDevice(L"Q:", &device));
}

TEST_F(MachineTest, SystemFactsComeFromMachineIniOrTheHost) {
  // Without [system] values, the processor count and memory size come from the host.
  EXPECT_GT(ProcessorCount(), 0u);
  EXPECT_GT(TotalPhysicalMemoryBytes(), 0u);
  EXPECT_EQ(ProcessorType(), 586u);
  WriteMachineIni(
      "[system]\nversion = 6.0.6002\nservice_pack = Service Pack 2\nprocessor_count = 1\nmemory_mb = 1024\n"
      "processor_type = 8664\nlanguage_id = 0x0411\n64bit = no\n[display]\ndepth = 16\n");
  EXPECT_EQ(ProcessorCount(), 1u);
  // memory_mb is multiplied by 1000000, not by 2^20: 1024 gives 1024000000.
  EXPECT_EQ(TotalPhysicalMemoryBytes(), 1024000000u);
  EXPECT_EQ(ProcessorType(), 8664u);
  EXPECT_EQ(GetSystemDefaultLangId(), 0x0411);
  OsVersionInfo version;
  // "6.0.6002" splits into major 6, minor 0 and build 6002.
  ASSERT_TRUE(GetVersionEx(&version));
  EXPECT_EQ(version.major, 6u);
  EXPECT_EQ(version.minor, 0u);
  EXPECT_EQ(version.build, 6002u);
  EXPECT_EQ(version.service_pack, L"Service Pack 2");
  bool wow64 = true;
  ASSERT_TRUE(IsWow64Process(&wow64));
  EXPECT_FALSE(wow64);
  int depth = 0;
  ASSERT_TRUE(GetDisplayBitsPerPixel(&depth));
  EXPECT_EQ(depth, 16);
  // The new depth is kept, so the next read gives 32; an unsupported depth such as 12 is refused.
  EXPECT_TRUE(ChangeDisplayBitsPerPixel(32));
  ASSERT_TRUE(GetDisplayBitsPerPixel(&depth));
  EXPECT_EQ(depth, 32);
  EXPECT_FALSE(ChangeDisplayBitsPerPixel(12));
  // These two values make the version query and the 64-bit probe fail outright, instead of falling
  // back to defaults.
  WriteMachineIni("[system]\nversion = unavailable\nwow64_probe = no\n");
  EXPECT_FALSE(GetVersionEx(&version));
  EXPECT_FALSE(IsWow64Process(&wow64));
}

TEST_F(MachineTest, AdaptersFromMachineIniOrTheHost) {
  // The host's list: readable here, without loopback.
  const auto host = GetAdaptersInfo();
  ASSERT_TRUE(host.has_value());
  for (const NetworkAdapter& a : *host) {
    EXPECT_NE(a.name, "lo");
    // Each host adapter is expected to carry at least one address mask.
    EXPECT_FALSE(a.ip_masks.empty());
  }
  WriteMachineIni(
      "[network]\nadapter.1 = 00:50:56:C0:00:08 255.255.255.0\nadapter.2 = 3c-97-0e-12-34-56 255.255.0.0 "
      "0.0.0.0\n");
  auto adapters = GetAdaptersInfo();
  ASSERT_TRUE(adapters.has_value());
  ASSERT_EQ(adapters->size(), 2u);
  EXPECT_EQ((*adapters)[0].address, (std::vector<uint8_t>{0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}));
  EXPECT_EQ((*adapters)[1].ip_masks, (std::vector<std::string>{"255.255.0.0", "0.0.0.0"}));
  // An unreadable value makes the whole query fail, rather than returning an empty list.
  WriteMachineIni("[network]\nadapters = unreadable\n");
  EXPECT_FALSE(GetAdaptersInfo().has_value());
}

TEST_F(MachineTest, NetworkSettings) {
  WriteMachineIni(
      "[drive C]\nhost_folder = drive_c\n"
      "[network]\n"
      "map.1 = download.corvane.example:443 -> 127.0.0.1:8443\n"
      "map.2 = analytics.corvane.example -> 127.0.0.1\n"
      "map.3 = info.corvane.example:80 -> localhost:18080\n"
      "map.4 = broken:80 => 127.0.0.1:1\n"
      "map.5 = bad:port -> 127.0.0.1:1\n"
      "ca_file = C:\\Windows\\corvane-ca.pem\n");
  NetworkSettings settings = GetNetworkSettings();
  // Each map becomes "host:port:target_host:target_port", with a port left empty where none was
  // given. map.4 uses "=>" instead of "->" and map.5 has a non-numeric port, so both are dropped.
  EXPECT_EQ(settings.connect_to, (std::vector<std::string>{"download.corvane.example:443:127.0.0.1:8443",
                                                           "analytics.corvane.example::127.0.0.1:",
                                                           "info.corvane.example:80:localhost:18080"}));
  // A Windows path is translated to its host form under drive C.
  EXPECT_EQ(settings.ca_file, DriveC() + "/Windows/corvane-ca.pem");
  WriteMachineIni("[network]\nca_file = /etc/ssl/certs/ca-certificates.crt\n");
  EXPECT_EQ(GetNetworkSettings().ca_file, "/etc/ssl/certs/ca-certificates.crt");
  WriteMachineIni("[network]\nca_file = certs/ca.pem\n");
  // A relative ca_file is taken relative to the machine root, and a missing one gives an empty
  // string.
  EXPECT_EQ(GetNetworkSettings().ca_file, root_ + "/certs/ca.pem");
  WriteMachineIni("[network]\n");
  EXPECT_EQ(GetNetworkSettings().ca_file, "");
  EXPECT_TRUE(GetNetworkSettings().connect_to.empty());
}

}  // namespace
}  // namespace platform
