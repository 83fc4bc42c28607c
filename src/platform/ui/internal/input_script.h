// The headless backend's input script (ui_testing.h describes the file): started once with the
// backend when CORVANE_UI_SCRIPT names a file, played on a thread of its own.
#ifndef PLATFORM_UI_INTERNAL_INPUT_SCRIPT_H_
#define PLATFORM_UI_INTERNAL_INPUT_SCRIPT_H_

#include "platform/ui/ui_testing.h"

namespace platform::internal {

// Starts the script thread when CORVANE_UI_SCRIPT is set and readable; otherwise nothing.
void StartInputScriptFromEnvironment();

// The locator the script asks; empty until the layer above sets one.
ScriptControlLocator CurrentScriptControlLocator();

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_INPUT_SCRIPT_H_
