/*
 * Hands out one module handle, the address of a private byte, and names that module by the
 * executable's host path in Windows form.
 */
#include "platform/module.h"

#include <unistd.h>

#include "platform/path_translation.h"

namespace platform {
namespace {
// Only its address matters: it serves as the handle and is never null.
const char kModuleToken = 0;
}  // namespace

ModuleHandle GetModuleHandle() {
  return &kModuleToken;
}

std::wstring GetModuleFileName(ModuleHandle module) {
  if (!module)
    return {};
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0)
    return {};
  return HostToWindowsPath(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace platform
