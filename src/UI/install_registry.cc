/*
 * Names the installation's registry keys and reads or writes their values through the sysutil
 * registry helpers. Both key names carry the Wow6432Node prefix when the process-wide 64-bit flag
 * is set. ReadInstalledPath therefore runs the WOW64 probe, which may set that flag, before naming
 * its key. WriteInstallRegistry fills SetupInfo and the uninstall entry from the run settings and
 * the app config. ClearCompatibilityLayer removes one per-user value under the compatibility
 * Layers key.
 */
#include "UI/install_registry.h"

#include "app/app_config.h"
#include "app/run_settings.h"
#include "platform/registry_value.h"
#include "platform/text_encoding.h"
#include "sysutil/os_version.h"
#include "sysutil/registry_operations.h"

namespace install {
namespace {

using platform::RegistryRoot;

constexpr wchar_t kCompatibilityLayersKey[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

// The 32-bit view's keys, named explicitly on a 64-bit Windows.
std::wstring SoftwareBase() {
  // The flag is read on every call, so a key named after ReadInstalledPath's probe reflects that
  // probe's result.
  return sysutil::OsIs64Bit() ? L"SOFTWARE\\Wow6432Node\\" : L"SOFTWARE\\";
}

std::wstring ProductBinPath(const std::wstring& exe) {
  return app::GetRunSettings().install_dir + L"\\bin\\" + exe;
}

}  // namespace

std::wstring SetupInfoKey() {
  // This key uses the config's ANSI product name, widened, while UninstallKey uses the run
  // settings' product_name.
  return SoftwareBase() + platform::AnsiToWide(app::GetAppConfig().GetProductNameA()) + L"\\SetupInfo";
}

std::wstring UninstallKey() {
  return SoftwareBase() + L"Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
         app::GetRunSettings().product_name;
}

bool ReadInstalledPath(std::wstring* path) {
  bool probe_ok = false;
  // A failed probe returns before `path` is cleared, so the caller's string is left as it was.
  const int wow64 = sysutil::ProbeWow64(&probe_ok);
  if (!probe_ok)
    return false;
  if (wow64)
    sysutil::RefreshIs64BitOs();
  path->clear();
  // The read's own result is not checked; the clear above leaves an empty string when the value is
  // missing.
  sysutil::RegReadString(RegistryRoot::kLocalMachine, SetupInfoKey(), L"InstallPath", path);
  return true;
}

bool ReadInstalledVersion(std::wstring* version) {
  sysutil::RegReadString(RegistryRoot::kLocalMachine, UninstallKey(), L"DisplayVersion", version);
  return true;
}

void WriteInstallRegistry() {
  const app::RunSettings& settings = app::GetRunSettings();
  const app::IAppConfig& config = app::GetAppConfig();
  const std::wstring setup_info = SetupInfoKey();
  // Both SetupInfo values receive the same folder.
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, setup_info, L"InstallPath", settings.install_dir);
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, setup_info, L"unInstallPath", settings.install_dir);

  const std::wstring uninstall = UninstallKey();
  // One uninstaller path serves as both UninstallString and DisplayIcon.
  const std::wstring uninstaller = ProductBinPath(settings.uninstaller_exe);
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, uninstall, L"UninstallString", uninstaller);
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, uninstall, L"DisplayIcon", uninstaller);
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, uninstall, L"DisplayVersion",
                          platform::AnsiToWide(settings.installer_version));
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, uninstall, L"DisplayName", config.GetProductNameW());
  sysutil::RegWriteString(RegistryRoot::kLocalMachine, uninstall, L"Publisher", config.GetPublisher());
}

void ClearCompatibilityLayer() {
  // The value is named by the full path of the product executable, under the current user rather
  // than the local machine.
  sysutil::RegDeleteValue(RegistryRoot::kCurrentUser, kCompatibilityLayersKey,
                          ProductBinPath(app::GetRunSettings().product_exe));
}

}  // namespace install
