#include "app/run_settings.h"

namespace app {

namespace {

// A function-local object rather than a lazy instance: the log object and the second-instance
// path read it before (or without) the exit registry, and it holds nothing that needs an order
// of destruction.
RunSettings& Storage() {
  static RunSettings settings;
  return settings;
}

}  // namespace

RunSettings& GetRunSettings() {
  return Storage();
}

void ResetRunSettingsForTesting() {
  Storage() = RunSettings();
}

}  // namespace app
