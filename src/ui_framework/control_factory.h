// CControlFactory: turns layout elements into controls. Three containers accept different tags
// (the main window, the pop-up windows, a panel); an unknown or refused tag is skipped with its
// whole subtree. Tags compare exactly (case-sensitive).
//
// The edit controls ("layedit", "edit", "simedit", "numedit", "richedit", "hotkey") come from the
// edit part of the framework, which registers their creators here; until it has, those tags are
// skipped like unknown ones.
//
// Thread: user-interface thread (registration: before the first window is built).
#ifndef UI_FRAMEWORK_CONTROL_FACTORY_H_
#define UI_FRAMEWORK_CONTROL_FACTORY_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/window_types.h"
#include "ui_framework/base_element_ctl.h"

class CElementList;
class TiXmlElement;

enum class ControlContainer { kMainWindow, kPopupWindow, kPanel };

class CControlFactory {
 public:
  using Creator = std::function<std::unique_ptr<CBaseElementCtl>(platform::HWND owner, bool layered)>;

  // Installs (or with an empty function removes) the creator of an edit tag.
  static void RegisterCreator(const std::string& tag, Creator creator);

  // Whether the container's factory accepts the tag at all (registration aside).
  static bool Accepts(ControlContainer container, const std::string& tag);
  // A new control for the tag, or null when the container refuses it or nothing creates it.
  static std::unique_ptr<CBaseElementCtl> Create(ControlContainer container,
                                                 const std::string& tag,
                                                 platform::HWND owner,
                                                 bool layered);

  // Runs over the element's children in document order: create, let the control read its element,
  // inside a panel move it by (offset_x, offset_y) with SetRect, append it to `list`. Windows give every
  // control the layered flag except the progress bar; a panel gives its children its own flag
  // (`panel_layered`).
  static void CreateControls(const TiXmlElement* parent,
                             ControlContainer container,
                             platform::HWND owner,
                             bool panel_layered,
                             int offset_x,
                             int offset_y,
                             CElementList* list);
};

#endif  // UI_FRAMEWORK_CONTROL_FACTORY_H_
