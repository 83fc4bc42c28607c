/*
 * Deletes a leftover backup package whose path is kept in the registry, then always returns false
 * so that the caller downloads the package again.
 */
#include "UI/backup_package.h"

#include <string>

#include "platform/file_system.h"
#include "platform/registry_value.h"
#include "sysutil/file_util.h"
#include "sysutil/registry_operations.h"

namespace install {

bool CleanUpBackupPackage() {
  constexpr wchar_t kBackupKey[] = L"VevEdiVizi.01lx";
  std::wstring backup, backup_size;
  // The file is checked only when both registry values could be read, and a negative FileSize
  // result keeps the file in place.
  if (sysutil::RegReadString(platform::RegistryRoot::kClassesRoot, kBackupKey, L"backup", &backup) &&
      sysutil::RegReadString(platform::RegistryRoot::kClassesRoot, kBackupKey, L"backupsize", &backup_size) &&
      platform::PathExists(backup) && sysutil::FileSize(backup) >= 0) {
    sysutil::DeleteOrDefer(backup);
  }
  // The package is downloaded again in every case.
  return false;
}

}  // namespace install
