// The product loader's start with the user's log-on (the current user's Run value).
//
// Thread: UI thread in the installer; any thread works.
#ifndef UI_AUTORUN_H_
#define UI_AUTORUN_H_

#include <string_view>

namespace install {

// Whether an earlier installation is being replaced (the workflow's upgrade_click).
enum class ReplacesInstall { kNo, kYes };

// True when the Run value is to be written: always for a new installation; when an installation
// is replaced, only when the number formed by the first 7 characters of `installed_version`
// without their dots is at most 1007 (1.0.0.7 writes, 1.0.0.8 does not, 1.0.0.10 reads as 1001 and
// writes).
bool ShouldWriteAutorun(std::wstring_view installed_version, ReplacesInstall replaces);
// Writes HKCU "Software\Microsoft\Windows\CurrentVersion\Run" value product_name =
// "\"install_dir\bin\tamberloader.exe\"" when ShouldWriteAutorun says so. Failures are ignored.
void WriteAutorun(std::wstring_view installed_version, ReplacesInstall replaces);

}  // namespace install

#endif  // UI_AUTORUN_H_
