/*
 * Keeps one process-wide StartupHooks record, replaced wholesale by SetStartupHooks and read by
 * reference through GetStartupHooks.
 */
#include "app/main_window_seam.h"

#include <utility>

namespace app {

namespace {

StartupHooks& Hooks() {
  static StartupHooks* const hooks = new StartupHooks();
  return *hooks;
}

}  // namespace

void SetStartupHooks(StartupHooks hooks) {
  Hooks() = std::move(hooks);
}

const StartupHooks& GetStartupHooks() {
  return Hooks();
}

}  // namespace app
