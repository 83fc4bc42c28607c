/*
 * Registers one creator per edit tag with the control factory. Each creator is a lambda built from
 * the control type, and std::call_once keeps repeated or concurrent calls to a single
 * registration.
 */
#include "ui_framework/edit_controls.h"

#include <memory>
#include <mutex>

#include "ui_framework/control_factory.h"
#include "ui_framework/dui_num_edit.h"
#include "ui_framework/edit_ctl.h"
#include "ui_framework/hotkey_ctl.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/rich_edit_ctl.h"
#include "ui_framework/sim_edit_ctl.h"

namespace {

template <class Control>
CControlFactory::Creator CreatorOf() {
  // A captureless lambda converts to Creator and returns the control as its base type.
  return [](platform::HWND owner, bool layered) -> std::unique_ptr<CBaseElementCtl> {
    return std::make_unique<Control>(owner, layered);
  };
}

}  // namespace

void RegisterEditControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    CControlFactory::RegisterCreator("layedit", CreatorOf<CLayeredEditCtl>());
    CControlFactory::RegisterCreator("edit", CreatorOf<CEditCtl>());
    CControlFactory::RegisterCreator("simedit", CreatorOf<CSimEditCtl>());
    CControlFactory::RegisterCreator("numedit", CreatorOf<CDUINumEdit>());
    CControlFactory::RegisterCreator("richedit", CreatorOf<CRichEditCtl>());
    CControlFactory::RegisterCreator("hotkey", CreatorOf<CHotkeyCtl>());
  });
}
