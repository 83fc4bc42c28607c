// What the skinned window framework needs from the installer before the first window is built: the
// edit controls registered with the control factory, and the layered edit's pop-up told to report
// its closing to the hidden utility window (UM_EDIT_HOST_CLOSED), which destroys it and lets the
// main window take the typed path over. Meant for the start-up hook `init_window_framework`:
//
//   hooks.init_window_framework = &InitWindowFramework;
//
// Thread: UI thread, before the main window is created.
#ifndef UI_WINDOW_FRAMEWORK_SETUP_H_
#define UI_WINDOW_FRAMEWORK_SETUP_H_

#include "platform/module.h"

void InitWindowFramework(platform::ModuleHandle module);

#endif  // UI_WINDOW_FRAMEWORK_SETUP_H_
