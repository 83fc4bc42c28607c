// The Windows version as one code (OsVersionCode) and its name, and the 64-bit flag of the
// machine.
//
// Callers compare codes numerically: above 6 is Vista or later, below 9 is older than Windows 7
// (both negative codes included), below 6 is older than Vista or not determined.
//
// Thread: any. The code is computed once per process (the first call stores kOsUndetermined before
// it asks, so a failed query stays undetermined); every writer of the 64-bit flag writes the same
// value, so neither needs a lock.
#ifndef SYSUTIL_OS_VERSION_H_
#define SYSUTIL_OS_VERSION_H_

#include <string>

#include "platform/system_info.h"

namespace sysutil {

using OsVersionCode = int;

inline constexpr OsVersionCode kOsUndetermined = -1000;
inline constexpr OsVersionCode kOsTooOld = -999;
inline constexpr OsVersionCode kOsVista = 7;
inline constexpr OsVersionCode kOsVistaSp = 8;
inline constexpr OsVersionCode kOsWin7 = 9;
inline constexpr OsVersionCode kOsWin8 = 10;
inline constexpr OsVersionCode kOsWin81 = 11;
inline constexpr OsVersionCode kOsWin10 = 12;

// The cached code of the running Windows.
OsVersionCode GetOsVersionCode();
// "WindowsVista", "Windows7", "Windows8", "Windows8.1", "Windows10" or "unknown" for the cached code.
std::string GetOsVersionName();

// The code of a version record; null (a failed query) gives kOsUndetermined.
OsVersionCode ClassifyOsVersion(const platform::OsVersionInfo* info);
std::string OsVersionNameOf(OsVersionCode code);

// Forgets the cached code and the 64-bit flag, so that a test can run the first queries again.
void ResetOsVersionCacheForTesting();

// The WOW64 probe: up to five attempts 100 ms apart. On success `probe_ok` is true and the answer
// (non-zero = the program runs under WOW64, i.e. on 64-bit Windows) is returned; after five failed
// attempts `probe_ok` is false and the answer 0.
int ProbeWow64(bool* probe_ok);
// Runs the probe and sets the process-wide 64-bit flag when it answers yes; returns the answer.
int RefreshIs64BitOs();
// The process-wide flag (os_is_64bit): false until RefreshIs64BitOs found a 64-bit Windows; never
// reset.
bool OsIs64Bit();

}  // namespace sysutil

#endif  // SYSUTIL_OS_VERSION_H_
