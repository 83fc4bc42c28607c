// CTabListCtl: a panel of tabs. Its children must be "tab" elements (others are skipped); they are
// appended without the panel offset. ActivateTab checks the tab of that id, unchecks the others,
// and shows exactly the page bound to that id. No shipped layout uses it.
//
// Kind name empty (so the window's FindControl does not search inside it).
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_TAB_LIST_CTL_H_
#define UI_FRAMEWORK_TAB_LIST_CTL_H_

#include <map>
#include <string>

#include "ui_framework/panel_ctl.h"

class CTabListCtl : public CPanelCtl {
 public:
  CTabListCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void Draw(cairo_t* dc) override;

  // page: Not owned; a control of the same window shown while its tab is active.
  void BindPage(const std::wstring& tab_id, CBaseElementCtl* page);
  void ActivateTab(const std::wstring& id);

 private:
  std::map<std::wstring, CBaseElementCtl*> pages_;
};

#endif  // UI_FRAMEWORK_TAB_LIST_CTL_H_
