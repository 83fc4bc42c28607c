/*
 * Maps layout tags to controls. A fixed table decides which of the three containers accepts each
 * tag. Built-in tags are constructed directly; other tags go through a mutex-guarded registry of
 * creators filled in at run time. CreateControls walks one element's direct children and appends
 * each control it builds to the list after the control has read its own element.
 */
#include "ui_framework/control_factory.h"

#include <tinyxml.h>

#include <map>
#include <mutex>

#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/clr_mem_button.h"
#include "ui_framework/dui_go_round.h"
#include "ui_framework/element_list.h"
#include "ui_framework/gif_anim.h"
#include "ui_framework/hyper_link_ctl.h"
#include "ui_framework/option_line_ctl.h"
#include "ui_framework/panel_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/radio_button_ctl.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/tab_ctl.h"
#include "ui_framework/tab_list_ctl.h"
#include "ui_framework/tree_ctl.h"

namespace {

// One row per tag: whether the main window, a pop-up window and a panel accept it.
struct TagRule {
  const char* tag;
  bool main_window;
  bool popup_window;
  bool panel;
};

// The accepted tags of the three containers, in the order they are compared.
constexpr TagRule kTagRules[] = {
    {"button", true, true, true},       {"clrmembutton", false, false, true},
    {"checkbox", true, true, true},     {"radiobutton", false, false, true},
    {"link", true, true, true},         {"tab", true, false, false},
    {"static", true, true, true},       {"progress", true, true, true},
    {"GifAnim", false, false, true},    {"goroundstatic", false, false, true},
    {"optionline", true, false, false}, {"layedit", true, true, true},
    {"edit", false, true, true},        {"simedit", false, false, true},
    {"numedit", false, false, true},    {"richedit", false, false, true},
    {"hotkey", true, true, true},       {"panel", true, true, true},
    {"tablist", true, true, true},      {"tree", false, true, false},
};

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, CControlFactory::Creator>& Registry() {
  static std::map<std::string, CControlFactory::Creator> registry;
  return registry;
}

// Runs only after Accepts has passed. Built-in tags are matched first, so a registered creator
// under a built-in name is never used.
std::unique_ptr<CBaseElementCtl> Construct(const std::string& tag, platform::HWND owner, bool layered) {
  if (tag == "button")
    return std::make_unique<CButtonCtl>(owner, layered);
  if (tag == "clrmembutton")
    return std::make_unique<CClrMemButton>(owner, layered);
  if (tag == "checkbox")
    return std::make_unique<CCheckBoxCtl>(owner, layered);
  if (tag == "radiobutton")
    return std::make_unique<CRadioButtonCtl>(owner, layered);
  if (tag == "link")
    return std::make_unique<CHyperLinkCtl>(owner, layered);
  if (tag == "tab")
    return std::make_unique<CTabCtl>(owner, layered);
  if (tag == "static")
    return std::make_unique<CStaticCtl>(owner, layered);
  if (tag == "progress")
    return std::make_unique<CProgressCtl>(owner, layered);
  if (tag == "GifAnim")
    return std::make_unique<CGifAnim>(owner, layered);
  if (tag == "goroundstatic")
    return std::make_unique<CDUIGoRound>(owner, layered);
  if (tag == "optionline")
    return std::make_unique<COptionLineCtl>(owner, layered);
  if (tag == "panel")
    return std::make_unique<CPanelCtl>(owner, layered);
  if (tag == "tablist")
    return std::make_unique<CTabListCtl>(owner, layered);
  if (tag == "tree")
    return std::make_unique<CTreeCtl>(owner, layered);
  CControlFactory::Creator creator;
  {
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto found = Registry().find(tag);
    if (found != Registry().end()) {
      // The creator is copied under the lock and run after it is released, so a creator may itself
      // call RegisterCreator without deadlocking.
      creator = found->second;
    }
  }
  // A tag that is accepted but not registered yet, such as an edit tag before registration, yields
  // null.
  return creator ? creator(owner, layered) : nullptr;
}

}  // namespace

void CControlFactory::RegisterCreator(const std::string& tag, Creator creator) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  // An empty function removes the entry instead of storing something uncallable, which Construct
  // relies on when it tests the creator.
  if (creator) {
    Registry()[tag] = std::move(creator);
  } else {
    Registry().erase(tag);
  }
}

bool CControlFactory::Accepts(ControlContainer container, const std::string& tag) {
  // Only the first row matching the tag counts. A tag absent from the table is refused in every
  // container, even if a creator is registered for it.
  for (const TagRule& rule : kTagRules) {
    if (tag == rule.tag) {
      switch (container) {
        case ControlContainer::kMainWindow:
          return rule.main_window;
        case ControlContainer::kPopupWindow:
          return rule.popup_window;
        case ControlContainer::kPanel:
          return rule.panel;
      }
    }
  }
  return false;
}

std::unique_ptr<CBaseElementCtl> CControlFactory::Create(ControlContainer container,
                                                         const std::string& tag,
                                                         platform::HWND owner,
                                                         bool layered) {
  // Refusal comes before construction, so no object is built for a tag the container rejects.
  if (!Accepts(container, tag)) {
    return nullptr;
  }
  return Construct(tag, owner, layered);
}

void CControlFactory::CreateControls(const TiXmlElement* parent,
                                     ControlContainer container,
                                     platform::HWND owner,
                                     bool panel_layered,
                                     int offset_x,
                                     int offset_y,
                                     CElementList* list) {
  if (!parent || !list) {
    return;
  }
  for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
    // Comparison is on the exact element name, so "Button" matches no row.
    const std::string tag = child->ValueStr();
    // Window factories repaint everything through the layered path except the progress bar, which
    // invalidates its own rectangle.
    const bool layered = container == ControlContainer::kPanel ? panel_layered : tag != "progress";
    std::unique_ptr<CBaseElementCtl> control = Create(container, tag, owner, layered);
    if (!control) {
      // Unknown, refused or unregistered tags are skipped. Only direct children are visited here,
      // so nothing below a skipped element is reached.
      continue;
    }
    control->ParseXml(child);
    if (container == ControlContainer::kPanel) {
      // Panel children are laid out relative to the panel; SetRect (not a plain move) lets a
      // control recompute what hangs on its rectangle.
      const UiRect r = control->GetRect();
      // Example: a control read at (10,20) in a panel at offset (100,50) ends up at (110,70) with
      // its size unchanged.
      control->SetRect(r.left + offset_x, r.top + offset_y, r.width(), r.height());
    }
    // The list takes ownership; controls are appended in document order.
    list->Add(std::move(control));
  }
}
