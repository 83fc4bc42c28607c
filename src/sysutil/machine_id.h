// The machine identifier the analytics events carry: made once per user and kept in the registry
// (HKEY_CURRENT_USER\SOFTWARE\Corvane\CorvaneId, value "CorvaneId").
//
// Thread: any (file_thread and io_thread in the installer).
#ifndef SYSUTIL_MACHINE_ID_H_
#define SYSUTIL_MACHINE_ID_H_

#include <string>

namespace sysutil {

inline constexpr wchar_t kMachineIdKey[] = L"SOFTWARE\\Corvane\\CorvaneId";
inline constexpr wchar_t kMachineIdValue[] = L"CorvaneId";

// The stored identifier (as ANSI text) when there is a non-empty one; otherwise a new random
// identifier (MakeRandomId), written to the same value - a failed write is ignored, so the next run
// then makes another.
std::string GetMachineId();

}  // namespace sysutil

#endif  // SYSUTIL_MACHINE_ID_H_
