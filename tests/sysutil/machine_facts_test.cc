/*
 * Tests the machine-fact helpers: picking a hardware address from adapter lists, seeded random
 * identifiers, processor, memory, disk and folder figures, version text read from file bytes, and
 * display depth. The pure selection and identifier functions use table-driven cases. The other
 * tests use the machine-root fixture: text passed to WriteMachineIni changes what each query
 * answers from the next call on, and host files written under DriveC() appear as C: paths.
 */
#include "sysutil/machine_facts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine_root_fixture.h"
#include "platform/system_info.h"
#include "platform/version_record.h"

namespace sysutil {
namespace {

using platform::NetworkAdapter;

// Builds an adapter with a fixed label. Only the hardware address and the subnet masks differ
// between cases.
NetworkAdapter Adapter(std::vector<uint8_t> mac, std::vector<std::string> masks) {
  return NetworkAdapter{"eth", std::move(mac), std::move(masks)};
}

TEST(MacAddressTest, WalkOverAdapterLists) {
  const std::vector<uint8_t> vmware = {0x00, 0x50, 0x56, 0xC0, 0x00, 0x08};
  const std::vector<uint8_t> vmware2 = {0x00, 0x0C, 0x29, 0x01, 0x02, 0x03};
  const std::vector<uint8_t> vbox = {0x0A, 0x00, 0x27, 0x00, 0x00, 0x11};
  const std::vector<uint8_t> nic1 = {0x3C, 0x97, 0x0E, 0xAB, 0xCD, 0xEF};
  const std::vector<uint8_t> nic2 = {0x00, 0x1B, 0x21, 0x0a, 0x0b, 0x0c};
  const std::vector<uint8_t> zero = {0, 0, 0, 0, 0, 0};
  const std::string mask = "255.255.255.0";
  struct Case {
    const char* name;
    std::optional<std::vector<NetworkAdapter>> adapters;
    std::string mac;
  };
  const Case cases[] = {
      {"list cannot be read", std::nullopt, "11:11:11:11:11:11"},
      {"no adapters", std::vector<NetworkAdapter>{}, ""},
      {"only virtual: the first one",
       std::vector<NetworkAdapter>{Adapter(vmware, {mask}), Adapter(vbox, {mask})}, "00:50:56:C0:00:08"},
      {"a physical adapter after a virtual one wins",
       std::vector<NetworkAdapter>{Adapter(vmware, {mask}), Adapter(nic1, {mask})}, "3C:97:0E:AB:CD:EF"},
      {"a physical adapter before a virtual one still wins",
       std::vector<NetworkAdapter>{Adapter(nic1, {mask}), Adapter(vmware2, {mask})}, "3C:97:0E:AB:CD:EF"},
      {"two physical: the last", std::vector<NetworkAdapter>{Adapter(nic1, {mask}), Adapter(nic2, {mask})},
       "00:1B:21:0A:0B:0C"},
      {"all masks 0.0.0.0: empty, not the placeholder",
       std::vector<NetworkAdapter>{Adapter(nic1, {"0.0.0.0"}), Adapter(vmware, {"0.0.0.0"})}, ""},
      {"no masks at all", std::vector<NetworkAdapter>{Adapter(nic1, {})}, ""},
      {"adapter without address skipped",
       std::vector<NetworkAdapter>{Adapter(nic1, {mask}), Adapter(nic2, {"0.0.0.0"})}, "3C:97:0E:AB:CD:EF"},
      {"zero hardware address skipped", std::vector<NetworkAdapter>{Adapter(zero, {mask})}, ""},
      {"joined masks of two addresses count",
       std::vector<NetworkAdapter>{Adapter(nic2, {"0.0.0.0", "0.0.0.0"})}, "00:1B:21:0A:0B:0C"},
      {"short hardware address padded", std::vector<NetworkAdapter>{Adapter({0xAA, 0xBB}, {mask})},
       "AA:BB:00:00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Addresses are formatted as six upper-case hex pairs, so a two-byte address is padded with
    // zero bytes to AA:BB:00:00:00:00.
    EXPECT_EQ(SelectMacAddress(c.adapters), c.mac);
  }
}

// The same seed always gives the same identifier, and different seeds give different ones. The
// layout is five dash-separated groups of lower-case hex digits, at most 79 characters long.
TEST(RandomIdTest, ShapeAndRepetitionWithinOneSecond) {
  for (uint32_t seed : {0u, 1u, 1700000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    const std::string id = MakeRandomIdWithSeed(seed);
    EXPECT_EQ(id, MakeRandomIdWithSeed(seed));
    EXPECT_LE(id.size(), 79u);
    std::vector<std::string> groups;
    size_t start = 0;
    // Splits at each dash. The last group has no dash after it, so it is taken after the loop; for
    // example, "ab-cd" gives "ab" and "cd".
    for (size_t dash; (dash = id.find('-', start)) != std::string::npos; start = dash + 1) {
      groups.push_back(id.substr(start, dash - start));
    }
    groups.push_back(id.substr(start));
    ASSERT_EQ(groups.size(), 5u);
    // The fourth and fifth numbers of the format are the middle groups.
    EXPECT_EQ(groups[2].size(), 4u);
    EXPECT_EQ(groups[2][0], '4');
    // The fourth group, read as hex, must lie in 0x8000..0xBFFE. For example, "8000" (32768)
    // passes and "bfff" fails.
    const unsigned long fifth = std::stoul(groups[3], nullptr, 16);
    EXPECT_GE(fifth, 0x8000u);
    EXPECT_LE(fifth, 0xBFFEu);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
  }
  EXPECT_NE(MakeRandomIdWithSeed(1), MakeRandomIdWithSeed(2));
}

class MachineFactsTest : public platform::MachineRootFixture {};

// First, real figures must be positive. Then the ini overrides them. Free space is looked up by
// the path's drive letter, so any path under C: gives C's 2047. E: has its own figure although it
// shares C's host folder. An unmapped drive and an empty path both give 0.
TEST_F(MachineFactsTest, FiguresFromTheMachine) {
  EXPECT_GT(GetProcessorCount(), 0);
  EXPECT_GT(GetTotalPhysicalMemoryMB(), 0);
  EXPECT_GT(GetFreeDiskMiB(L"C:\\"), 0u);
  WriteMachineIni(
      "[system]\nprocessor_count = 1\nmemory_mb = 1024\n"
      "[drive C]\nhost_folder = drive_c\nfree_mib = 2047\n"
      "[drive E]\nhost_folder = drive_c\nfree_mib = 4096\n");
  EXPECT_EQ(GetProcessorCount(), 1);
  EXPECT_EQ(GetTotalPhysicalMemoryMB(), 1024);
  EXPECT_EQ(GetProcessorType(), 586);
  EXPECT_EQ(GetFreeDiskMiB(L"C:\\Users\\x\\AppData\\Local"), 2047u);
  EXPECT_EQ(GetFreeDiskMiB(L"E:"), 4096u);
  EXPECT_EQ(GetFreeDiskMiB(L"D:"), 0u);  // Unmapped: no space.
  EXPECT_EQ(GetFreeDiskMiB(L""), 0u);
  // Each adapter line gives an address and then a mask. The second, physical address is chosen
  // over the first, just as in the physical-after-virtual case above.
  WriteMachineIni(
      "[network]\nadapter.1 = 00:50:56:C0:00:08 255.255.255.0\nadapter.2 = 00:1B:21:0A:0B:0C 255.0.0.0\n");
  EXPECT_EQ(GetMacAddress(), "00:1B:21:0A:0B:0C");
  // An unreadable adapter list gives kMacPlaceholder, not an empty string.
  WriteMachineIni("[network]\nadapters = unreadable\n");
  EXPECT_EQ(GetMacAddress(), kMacPlaceholder);
}

// Folder ids map to paths built from the user name and the 64-bit setting. Passing true creates
// the folder on the host, as the HostExists check shows. An unknown id gives an empty path.
TEST_F(MachineFactsTest, SpecialFolders) {
  // The default machine is 64-bit, so folder 38 is the x86 program folder. With 64bit = no it
  // becomes the plain one.
  EXPECT_EQ(GetSpecialFolderPath(38, false), L"C:\\Program Files (x86)");
  WriteMachineIni("[system]\n64bit = no\nuser_name = Ann\n");
  EXPECT_EQ(GetSpecialFolderPath(38, false), L"C:\\Program Files");
  EXPECT_EQ(GetSpecialFolderPath(16, false), L"C:\\Users\\Ann\\Desktop");
  EXPECT_EQ(GetSpecialFolderPath(26, true), L"C:\\Users\\Ann\\AppData\\Roaming");
  EXPECT_TRUE(HostExists(DriveC() + "/Users/Ann/AppData/Roaming"));
  EXPECT_EQ(GetSpecialFolderPath(28, false), L"C:\\Users\\Ann\\AppData\\Local");
  EXPECT_EQ(GetSpecialFolderPath(11, false),
            L"C:\\Users\\Ann\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu");
  EXPECT_EQ(GetSpecialFolderPath(-5, false), L"");
}

TEST_F(MachineFactsTest, FileVersions) {
  // A file that carries a version record among other bytes.
  // Built at run time, so that this program's image carries only its own record.
  volatile uint16_t major = 7;
  const platform::VersionRecordBlob record = platform::MakeVersionRecord(major, 0, 1, 2345);
  std::string bytes(5000, 'z');
  // The record's raw bytes sit between filler, so the reader must scan the whole file, not read at
  // a fixed offset.
  bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
  bytes.append(300, 'q');
  WriteHostFile(DriveC() + "/e/engine7.exe", bytes);
  EXPECT_EQ(GetFileVersionText(L"C:\\e\\engine7.exe"), L"7.0.1.2345");
  // A record straddling the reader's chunks is found as well.
  std::string big((1 << 20) - 20, 'z');
  big.append(reinterpret_cast<const char*>(&record), sizeof(record));
  WriteHostFile(DriveC() + "/e/big.exe", big);
  EXPECT_EQ(GetFileVersionText(L"C:\\e\\big.exe"), L"7.0.1.2345");
  // A file without a record, a missing file, an empty path.
  WriteHostFile(DriveC() + "/e/plain.exe", "MZ no version here");
  EXPECT_EQ(GetFileVersionText(L"C:\\e\\plain.exe"), L"");
  EXPECT_EQ(GetFileVersionText(L"C:\\e\\missing.exe"), L"");
  EXPECT_EQ(GetFileVersionText(L""), L"");
  // A record claiming more than 16,383 bytes is refused.
  platform::VersionRecordBlob huge = record;
  // The claimed length is above the limit, and 20,000 bytes really follow it, so the refusal comes
  // from the length check alone, not from a short file.
  huge.length = 20000;
  std::string huge_bytes(reinterpret_cast<const char*>(&huge), sizeof(huge));
  huge_bytes.append(20000, 'h');
  WriteHostFile(DriveC() + "/e/huge.exe", huge_bytes);
  EXPECT_EQ(GetFileVersionText(L"C:\\e\\huge.exe"), L"");
  // This test program carries 3.1.4.15.
  EXPECT_EQ(GetModuleVersionText(platform::GetModuleHandle()), L"3.1.4.15");
  // A null module gives empty text.
  EXPECT_EQ(GetModuleVersionText(nullptr), L"");
}

// Starting at 16 bits, EnsureTrueColorDisplay switches to 32 and succeeds. A second call at 32
// bits also succeeds.
TEST_F(MachineFactsTest, TrueColorDisplay) {
  WriteMachineIni("[display]\ndepth = 16\n");
  int depth = 0;
  ASSERT_TRUE(platform::GetDisplayBitsPerPixel(&depth));
  EXPECT_EQ(depth, 16);
  EXPECT_TRUE(EnsureTrueColorDisplay());
  ASSERT_TRUE(platform::GetDisplayBitsPerPixel(&depth));
  EXPECT_EQ(depth, 32);
  EXPECT_TRUE(EnsureTrueColorDisplay());
}

}  // namespace
}  // namespace sysutil
