/*
 * Tests how version records map to OS codes and names, and how the code and the 64-bit flag are
 * kept for the whole process. ClassifyOsVersion and OsVersionNameOf are pure functions tested on
 * hand-filled records. GetOsVersionCode, ProbeWow64 and RefreshIs64BitOs read the fixture machine,
 * and its cache is reset around each machine test so that earlier answers do not carry over.
 */
#include "sysutil/os_version.h"

#include <gtest/gtest.h>

#include "platform/machine_root_fixture.h"

namespace sysutil {
namespace {

// Versions below 5.3 are too old, and unlisted pairs such as 5.3, 6.4, 7.0 and 11.0 are
// undetermined. On 6.0, service pack 1 or 2 gives the service-pack code, in any letter case, but 3
// gives plain Vista. 10.0 stands for 10 and 11 alike. Platform id 1 is undetermined. Both too-old
// and undetermined codes are named "unknown".
TEST(OsVersionTest, CodesAndNamesOfVersionRecords) {
  struct Case {
    const char* name;
    uint32_t major, minor, platform_id;
    const wchar_t* service_pack;
    OsVersionCode code;
    const char* version_name;
  };
  const Case cases[] = {
      {"NT 4", 4, 0, 2, L"", kOsTooOld, "unknown"},
      {"2000", 5, 0, 2, L"", kOsTooOld, "unknown"},
      {"XP", 5, 1, 2, L"Service Pack 3", kOsTooOld, "unknown"},
      {"Server 2003", 5, 2, 2, L"", kOsTooOld, "unknown"},
      {"5.3", 5, 3, 2, L"", kOsUndetermined, "unknown"},
      {"Vista", 6, 0, 2, L"", kOsVista, "WindowsVista"},
      {"Vista SP1", 6, 0, 2, L"Service Pack 1", kOsVistaSp, "WindowsVista"},
      {"Vista SP2", 6, 0, 2, L"service pack 2", kOsVistaSp, "WindowsVista"},
      {"Vista SP3?", 6, 0, 2, L"Service Pack 3", kOsVista, "WindowsVista"},
      {"7", 6, 1, 2, L"Service Pack 1", kOsWin7, "Windows7"},
      {"8", 6, 2, 2, L"", kOsWin8, "Windows8"},
      {"8.1", 6, 3, 2, L"", kOsWin81, "Windows8.1"},
      {"6.4", 6, 4, 2, L"", kOsUndetermined, "unknown"},
      {"10", 10, 0, 2, L"", kOsWin10, "Windows10"},
      {"11 reports 10.0", 10, 0, 2, L"", kOsWin10, "Windows10"},
      {"7.0", 7, 0, 2, L"", kOsUndetermined, "unknown"},
      {"11.0", 11, 0, 2, L"", kOsUndetermined, "unknown"},
      {"Windows 98", 4, 10, 1, L"", kOsUndetermined, "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::OsVersionInfo info;
    info.major = c.major;
    info.minor = c.minor;
    info.platform_id = c.platform_id;
    info.service_pack = c.service_pack;
    EXPECT_EQ(ClassifyOsVersion(&info), c.code);
    EXPECT_EQ(OsVersionNameOf(c.code), c.version_name);
  }
  // A null record gives undetermined.
  EXPECT_EQ(ClassifyOsVersion(nullptr), kOsUndetermined);
}

class OsVersionMachineTest : public platform::MachineRootFixture {
 protected:
  // The cache is reset after the base SetUp has built the machine. TearDown resets it before the
  // base tears the machine down.
  void SetUp() override {
    MachineRootFixture::SetUp();
    ResetOsVersionCacheForTesting();
  }
  void TearDown() override {
    ResetOsVersionCacheForTesting();
    MachineRootFixture::TearDown();
  }
};

// The first call reads 6.0 with service pack 2. Later ini changes have no effect because the code
// is cached.
TEST_F(OsVersionMachineTest, TheCodeIsAskedOnceAndCached) {
  WriteMachineIni("[system]\nversion = 6.0.6002\nservice_pack = Service Pack 2\n");
  EXPECT_EQ(GetOsVersionCode(), kOsVistaSp);
  EXPECT_EQ(GetOsVersionName(), "WindowsVista");
  WriteMachineIni("[system]\nversion = 10.0\n");
  EXPECT_EQ(GetOsVersionCode(), kOsVistaSp);  // Not asked again.
}

// A failed query is cached too, so later valid data still gives undetermined and the name stays
// "unknown".
TEST_F(OsVersionMachineTest, AFailedQueryStaysUndetermined) {
  WriteMachineIni("[system]\nversion = unavailable\n");
  EXPECT_EQ(GetOsVersionCode(), kOsUndetermined);
  WriteMachineIni("[system]\nversion = 10.0\n");
  EXPECT_EQ(GetOsVersionCode(), kOsUndetermined);
  EXPECT_EQ(GetOsVersionName(), "unknown");
}

// ProbeWow64 returns 1 on the default 64-bit machine and 0 with 64bit = no, setting ok to true
// both times.
TEST_F(OsVersionMachineTest, Wow64Probe) {
  bool ok = false;
  EXPECT_EQ(ProbeWow64(&ok), 1);
  EXPECT_TRUE(ok);
  WriteMachineIni("[system]\n64bit = no\n");
  EXPECT_EQ(ProbeWow64(&ok), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(RefreshIs64BitOs(), 0);
  // The query is missing: five attempts, then a failed probe.
  WriteMachineIni("[system]\nwow64_probe = no\n");
  // ok is preset to true, so the false checked next shows that the probe wrote it.
  ok = true;
  EXPECT_EQ(ProbeWow64(&ok), 0);
  EXPECT_FALSE(ok);
  // The flag only ever turns on.
  WriteMachineIni("[system]\n64bit = yes\n");
  EXPECT_EQ(RefreshIs64BitOs(), 1);
  EXPECT_TRUE(OsIs64Bit());
  WriteMachineIni("[system]\n64bit = no\n");
  // The refresh reports the current machine, 0, but the stored flag stays on.
  EXPECT_EQ(RefreshIs64BitOs(), 0);
  EXPECT_TRUE(OsIs64Bit());
}

}  // namespace
}  // namespace sysutil
