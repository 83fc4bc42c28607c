#include "UI/window_framework_setup.h"

#include "app/app_messages.h"
#include "app/utility_window.h"
#include "ui_framework/edit_controls.h"
#include "ui_framework/layered_edit_ctl.h"

void InitWindowFramework(platform::ModuleHandle /*module*/) {
  RegisterEditControls();
  // The utility window is asked at the moment a pop-up closes: it exists only while the run lasts.
  CLayeredEditCtl::SetHostClosedNotification(&app::GetUtilityWindowHandle, app::UM_EDIT_HOST_CLOSED);
}
