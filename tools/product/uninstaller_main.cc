// The product's uninstaller (bin\Corvane_unload.exe): removes what the installation wrote - the
// install folder (the folder above its own bin\), the SetupInfo and uninstall registry entries in
// both registry views, desktop shortcuts to the product executable, the current user's Run value
// and the firewall rule - and records the run in the machine state. Its own image is in use while
// it runs, so it is renamed and its deletion (with what then remains of the folder) left to the
// next restart, as an uninstaller on Windows does.
#include <string>

#include "platform/file_finder.h"
#include "platform/firewall_rules.h"
#include "platform/registry_key.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "product_state.h"
#include "sysutil/file_util.h"
#include "sysutil/registry_operations.h"
#include "sysutil/shortcut_util.h"

namespace {

constexpr wchar_t kProduct[] = L"Corvane";
constexpr wchar_t kProductExe[] = L"Corvane.exe";

void DeleteKeyTree(platform::RegistryRoot root, const std::wstring& parent, const std::wstring& name) {
  platform::RegistryKey key;
  if (key.Open(root, parent, platform::RegistryAccess::kAllAccess) == 0)
    (void)key.DeleteSubKeyTree(name);
}

void RemoveRegistryEntries() {
  for (const wchar_t* base : {L"SOFTWARE\\Wow6432Node", L"SOFTWARE"}) {
    DeleteKeyTree(platform::RegistryRoot::kLocalMachine, base, kProduct);
    DeleteKeyTree(platform::RegistryRoot::kLocalMachine,
                  std::wstring(base) + L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall", kProduct);
  }
  sysutil::RegDeleteValue(platform::RegistryRoot::kCurrentUser,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", kProduct);
}

void RemoveDesktopShortcuts(const std::wstring& product_path) {
  const std::wstring desktop = platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, false);
  platform::FileFinder finder;
  for (bool more = finder.First(desktop + L"\\*.lnk"); more; more = finder.Next()) {
    const std::wstring link = desktop + L"\\" + finder.data().name;
    std::wstring target;
    if (sysutil::ResolveShortcut(link, &target) && platform::EqualsIgnoringCase(target, product_path))
      sysutil::DeleteOrDefer(link);
  }
}

}  // namespace

int main() {
  const std::wstring own = product::OwnWindowsPath();
  std::wstring bin = sysutil::FolderPart(own);  // "...\Corvane\bin\"
  bin.pop_back();
  const std::wstring install_dir = sysutil::FolderPart(bin).substr(0, sysutil::FolderPart(bin).size() - 1);
  product::RecordProductEvent("Corvane_unload.exe", "start", platform::WideToUtf8(install_dir));

  RemoveRegistryEntries();
  RemoveDesktopShortcuts(install_dir + L"\\bin\\" + kProductExe);
  platform::FirewallRules rules;
  (void)rules.Remove(kProductExe);

  sysutil::DeleteOrDefer(own);
  const bool removed = sysutil::DeleteFolderContents(install_dir);
  product::RecordProductEvent("Corvane_unload.exe", removed ? "removed" : "removed-at-restart",
                              platform::WideToUtf8(install_dir));
  return 0;
}
