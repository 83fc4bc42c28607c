// What start-up needs of the layers above it (the installer workflow, the skinned window framework,
// the download-information client), as functions those layers hand in before start-up runs. The
// application shell sits below them and cannot name their classes; the entry point
// (src/installer/main.cc) wires them together with SetStartupHooks.
//
//   app::StartupHooks hooks;
//   hooks.create_main_window = [] { return base::scoped_refptr<app::IMainWindow>(new CWebGameWindowEx); };
//   app::SetStartupHooks(std::move(hooks));
//
// A hook left empty means the thing cannot be had: without `create_main_window` the hidden window's
// creation fails and the installer ends with exit code 1 without showing anything.
//
// Thread: SetStartupHooks before start-up; the hooks run on the UI thread.
#ifndef APP_MAIN_WINDOW_SEAM_H_
#define APP_MAIN_WINDOW_SEAM_H_

#include <functional>
#include <string>
#include <string_view>

#include "base/ref_counted.h"
#include "platform/module.h"

namespace app {

// The main window object as the hidden instance window holds it: by a counted reference (the
// object is shared with the tasks that target it), so an implementation forwards AddRef/Release to
// its own reference count.
class IMainWindow {
 public:
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

  // Creates the window from the layout resource `layout` (type "XML"), without owner. False when
  // the window cannot be made.
  virtual bool CreateFromLayout(std::wstring_view layout) = 0;
  // A second instance was started: restore the window if it is minimised, then repaint it.
  virtual void ShowExisting() = 0;
  // The install-path edit's floating host has closed: take over the edit's text.
  virtual void TakeInstallPathText() = 0;

 protected:
  virtual ~IMainWindow() = default;
};

struct StartupHooks {
  // Makes the main window object; null when it cannot be made.
  std::function<base::scoped_refptr<IMainWindow>()> create_main_window;
  // Builds the download-information address that the hidden window stores in `info_url`.
  std::function<std::string()> build_info_url;
  // Sets up and takes down the window framework around the run (module handle of the program).
  std::function<void(platform::ModuleHandle)> init_window_framework;
  std::function<void()> terminate_window_framework;
  // Releases the drawing resources that windows share; run when the hidden window is destroyed.
  std::function<void()> release_drawing_resources;
};

void SetStartupHooks(StartupHooks hooks);
const StartupHooks& GetStartupHooks();

}  // namespace app

#endif  // APP_MAIN_WINDOW_SEAM_H_
