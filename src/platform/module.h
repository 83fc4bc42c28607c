// The program's own module: its handle and its file name in Windows form (GetModuleFileNameW).
//
// Thread: any.
#ifndef PLATFORM_MODULE_H_
#define PLATFORM_MODULE_H_

#include <string>

namespace platform {

// Stands for an HMODULE. The program has one module, its executable; null is "no module".
using ModuleHandle = const void*;

ModuleHandle GetModuleHandle();

// The executable's path in Windows form ("C:\...\corvane-installer" when it lies on drive C:, else
// "Z:\..."); empty for a null handle.
std::wstring GetModuleFileName(ModuleHandle module);

}  // namespace platform

#endif  // PLATFORM_MODULE_H_
