/*
 * Classifies the running Windows version from GetVersionEx data and caches the code in an atomic,
 * so the query runs once per process unless the test reset clears it. A separate atomic flag
 * records a 64-bit system. Only RefreshIs64BitOs sets it, after a WOW64 probe; OsIs64Bit reads the
 * flag and answers false until that call.
 */
#include "sysutil/os_version.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/text_encoding.h"

namespace sysutil {
namespace {

constexpr int kNotComputed = -1;
constexpr int kWow64Attempts = 5;
constexpr auto kWow64RetryDelay = std::chrono::milliseconds(100);
constexpr size_t kServicePackCompareLength = 127;

std::atomic<int> g_version_code{kNotComputed};
std::atomic<bool> g_os_is_64bit{false};

bool IsServicePack1Or2(std::wstring text) {
  if (text.size() > kServicePackCompareLength)
    text.resize(kServicePackCompareLength);
  return platform::EqualsIgnoringCase(text, L"Service Pack 1") ||
         platform::EqualsIgnoringCase(text, L"Service Pack 2");
}

}  // namespace

OsVersionCode ClassifyOsVersion(const platform::OsVersionInfo* info) {
  if (!info || info->platform_id != platform::kVerPlatformWin32Nt)
    return kOsUndetermined;
  if (info->major < 5)
    return kOsTooOld;
  // Versions 5.0 through 5.2 are too old; 5.3 and above map to no known code.
  if (info->major == 5)
    return info->minor <= 2 ? kOsTooOld : kOsUndetermined;
  if (info->major == 6) {
    switch (info->minor) {
      case 0:
        // Version 6.0 with "Service Pack 1" or "Service Pack 2" text, in any case, counts as the
        // service-pack Vista.
        return IsServicePack1Or2(info->service_pack) ? kOsVistaSp : kOsVista;
      case 1:
        return kOsWin7;
      case 2:
        return kOsWin8;
      case 3:
        return kOsWin81;
      default:
        return kOsUndetermined;
    }
  }
  return info->major == 10 ? kOsWin10 : kOsUndetermined;
}

std::string OsVersionNameOf(OsVersionCode code) {
  switch (code) {
    case kOsVista:
    case kOsVistaSp:
      return "WindowsVista";
    case kOsWin7:
      return "Windows7";
    case kOsWin8:
      return "Windows8";
    case kOsWin81:
      return "Windows8.1";
    case kOsWin10:
      return "Windows10";
    default:
      return "unknown";
  }
}

OsVersionCode GetOsVersionCode() {
  const int cached = g_version_code.load();
  if (cached != kNotComputed)
    return cached;
  // Storing undetermined before the query means a failed GetVersionEx is never retried: later
  // calls return the cached undetermined code.
  g_version_code.store(kOsUndetermined);
  platform::OsVersionInfo info;
  if (!platform::GetVersionEx(&info))
    return kOsUndetermined;
  const OsVersionCode code = ClassifyOsVersion(&info);
  g_version_code.store(code);
  return code;
}

std::string GetOsVersionName() {
  return OsVersionNameOf(GetOsVersionCode());
}

void ResetOsVersionCacheForTesting() {
  g_version_code.store(kNotComputed);
  g_os_is_64bit.store(false);
}

int ProbeWow64(bool* probe_ok) {
  // Makes up to five attempts 100 ms apart, so a probe that keeps failing blocks for about half a
  // second and reports 0 with probe_ok false.
  for (int attempt = 0; attempt < kWow64Attempts; ++attempt) {
    bool wow64 = false;
    if (platform::IsWow64Process(&wow64)) {
      *probe_ok = true;
      return wow64 ? 1 : 0;
    }
    *probe_ok = false;
    std::this_thread::sleep_for(kWow64RetryDelay);
  }
  *probe_ok = false;
  return 0;
}

int RefreshIs64BitOs() {
  bool ok = false;
  const int answer = ProbeWow64(&ok);
  // The flag only ever turns true here; a probe that fails or answers 0 leaves any earlier answer
  // in place.
  if (ok && answer != 0)
    g_os_is_64bit.store(true);
  return answer;
}

bool OsIs64Bit() {
  return g_os_is_64bit.load();
}

}  // namespace sysutil
