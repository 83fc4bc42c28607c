// The installation's registry record: where an earlier installation lies and which version it
// was, and the record a finished installation leaves (SetupInfo and the uninstall entry), plus the
// removal of a compatibility mode chosen for the product executable.
//
// Keys of the 32-bit view are named with "Wow6432Node\" on a 64-bit Windows (the process-wide
// 64-bit flag) and without it on a 32-bit one. Values come from app::GetRunSettings() (install_dir,
// product_name, product_exe, uninstaller_exe, installer_version) and app::GetAppConfig().
//
// Thread: ReadInstalledPath and ReadInstalledVersion on "file_thread", the others on the UI thread;
// any thread works. No failure is reported to the user.
#ifndef UI_INSTALL_REGISTRY_H_
#define UI_INSTALL_REGISTRY_H_

#include <string>

namespace install {

// "SOFTWARE\" + ("Wow6432Node\" on 64-bit) + GetProductNameA + "\SetupInfo".
std::wstring SetupInfoKey();
// "SOFTWARE\" + ("Wow6432Node\" on 64-bit) + "Microsoft\Windows\CurrentVersion\Uninstall\" + product_name.
std::wstring UninstallKey();

// Runs the WOW64 probe (setting the 64-bit flag on a 64-bit Windows) and reads "InstallPath" of the
// SetupInfo key into `path` (left empty when missing). False only when the probe failed; the
// workflow then ends with the prompt "64error".
bool ReadInstalledPath(std::wstring* path);
// Reads "DisplayVersion" of the uninstall key into `version`; an absent value leaves it empty.
// Always true.
bool ReadInstalledVersion(std::wstring* version);
// SetupInfo "InstallPath" and "unInstallPath" (install_dir), then the uninstall entry:
// "UninstallString" and "DisplayIcon" (install_dir\bin\<uninstaller>), "DisplayVersion" (the
// installer's own file version), "DisplayName" and "Publisher". Failed writes are ignored.
void WriteInstallRegistry();
// Deletes the value named install_dir\bin\<product exe> from the current user's compatibility
// "Layers" key; a missing key or value is ignored.
void ClearCompatibilityLayer();

}  // namespace install

#endif  // UI_INSTALL_REGISTRY_H_
