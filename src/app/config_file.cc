/*
 * Wraps the private-profile INI functions in one process-wide CConfigFile without state. Read uses
 * the narrow API and converts the path to ANSI. Write uses the wide API and first makes sure the
 * file and its folders exist.
 */
#include "app/config_file.h"

#include "app/internal/folder_util.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/private_profile.h"
#include "platform/text_encoding.h"

namespace app {

CConfigFile& CConfigFile::Get() {
  static CConfigFile instance;
  return instance;
}

std::string CConfigFile::Read(std::string_view section, std::string_view key, std::wstring_view path) const {
  char buffer[kReadBufferSize] = {};
  const uint32_t copied = platform::GetPrivateProfileStringA(section, key, "", buffer, sizeof(buffer),
                                                             platform::WideToAnsi(path));
  // Clamps the count to the buffer minus the terminator slot: a reported 400 keeps 399 bytes.
  return std::string(buffer, copied < sizeof(buffer) ? copied : sizeof(buffer) - 1);
}

void CConfigFile::Write(std::wstring_view section,
                        std::wstring_view key,
                        std::wstring_view value,
                        std::wstring_view path) const {
  if (!platform::PathExists(path)) {
    internal::CreateFolderTree(internal::FolderOf(path));
    platform::File file;
    // kCreateNew never truncates a file that appeared meanwhile; a failed open is ignored and the
    // write below is still tried.
    if (file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kReadWrite,
                  platform::CreateDisposition::kCreateNew)) {
      file.Close();
    }
  }
  platform::WritePrivateProfileStringW(section, key, value, path);
}

}  // namespace app
