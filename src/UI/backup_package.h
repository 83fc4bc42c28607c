// A backup package that an earlier run of the product left behind.
//
// Thread: UI thread in the installer; any thread works.
#ifndef UI_BACKUP_PACKAGE_H_
#define UI_BACKUP_PACKAGE_H_

namespace install {

// Reads "backup" (a file path) and "backupsize" from HKEY_CLASSES_ROOT\VevEdiVizi.01lx; when both
// are there and the file exists with a readable size, deletes it (or defers the deletion). Always
// false: the caller goes on to download the package.
bool CleanUpBackupPackage();

}  // namespace install

#endif  // UI_BACKUP_PACKAGE_H_
