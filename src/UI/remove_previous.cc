/*
 * Removes the shortcuts left by an earlier installation. It first deletes or defers the pinned
 * task-bar shortcut named by shortcut_name. It then walks the user's desktop folder and removes
 * each .lnk whose resolved target equals install_dir\bin\<product_exe>, sparing the two named
 * shortcuts when the user keeps the data. Each desktop name goes through the ANSI code page, which
 * is what the log line and the name check compare against.
 */
#include "UI/remove_previous.h"

#include <string>

#include "app/log_assist.h"
#include "app/run_settings.h"
#include "platform/file_finder.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "sysutil/file_util.h"
#include "sysutil/shortcut_util.h"

namespace install {
namespace {

constexpr wchar_t kPinnedTaskBarFolder[] =
    L"\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\";

// Desktop shortcuts that a user who keeps the product's data keeps as well.
bool IsKeptShortcutName(const std::string& name) {
  // Exact, case-sensitive byte comparison on the ANSI name; "tamber.lnk" would not be kept.
  return name == "Tamber.lnk" || name == "Fleetdeck.lnk";
}

}  // namespace

void RemovePrevious(KeepData keep_data) {
  const app::RunSettings& settings = app::GetRunSettings();
  const std::wstring roaming = platform::GetSpecialFolderPath(platform::kCsidlAppData, true);
  // The pinned shortcut is removed whatever keep_data says; only desktop shortcuts are ever
  // spared.
  sysutil::DeleteOrDefer(roaming + kPinnedTaskBarFolder + settings.shortcut_name);

  const std::wstring product = settings.install_dir + L"\\bin\\" + settings.product_exe;
  const std::string desktop =
      platform::WideToAnsi(platform::GetSpecialFolderPath(platform::kCsidlDesktopDirectory, false));
  platform::FileFinder finder;
  // First returns false when the folder cannot be listed, so the loop body never runs and nothing
  // on the desktop is touched.
  for (bool more = finder.First(platform::AnsiToWide(desktop + "\\*.*")); more; more = finder.Next()) {
    // Names are taken in the ANSI code page: a name it cannot hold no longer finds its file.
    const std::string name = platform::WideToAnsi(finder.data().name);
    // The directory listing includes the "." and ".." entries; they are not files and are skipped.
    if (name == "." || name == "..")
      continue;
    const std::string ansi_path = desktop + "\\" + name;
    const std::wstring path = platform::AnsiToWide(ansi_path);
    if (!platform::PathExists(path) || !sysutil::HasExtension(path, L".lnk"))
      continue;
    std::wstring target;
    // A shortcut that cannot be resolved is left alone, and std::wstring inequality means the
    // target must match install_dir\bin\product_exe character for character, including case.
    if (!sysutil::ResolveShortcut(path, &target) || target != product)
      continue;
    // With KeepData::kNo even "Tamber.lnk" and "Fleetdeck.lnk" are deleted when they point at the
    // product.
    if (keep_data == KeepData::kYes && IsKeptShortcutName(name))
      continue;
    CORVANE_LOG(true, "delete desktop path is:%s", ansi_path.c_str());
    sysutil::DeleteOrDefer(path);
  }
}

}  // namespace install
