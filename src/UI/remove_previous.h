// Clearing away the shortcuts of an installation that is being replaced.
//
// Thread: "file_thread" in the installer; any thread works.
#ifndef UI_REMOVE_PREVIOUS_H_
#define UI_REMOVE_PREVIOUS_H_

namespace install {

// Whether the user keeps the earlier installation's data (and its own named desktop shortcuts).
enum class KeepData { kNo, kYes };

// Deletes (or defers) the product's pinned task-bar shortcut, then every desktop .lnk whose target
// is exactly install_dir\bin\<product exe>, logging "delete desktop path is:%s" for each. With
// KeepData::kYes, "Tamber.lnk" and "Fleetdeck.lnk" stay. Shortcuts to other targets are left alone.
void RemovePrevious(KeepData keep_data);

}  // namespace install

#endif  // UI_REMOVE_PREVIOUS_H_
