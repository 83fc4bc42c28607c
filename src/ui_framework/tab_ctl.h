// CTabCtl: a button of a tab list. It stays pressed while checked, reports a click only from the
// pressed state, and then tells its tab list which tab became active. No shipped layout uses it.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_TAB_CTL_H_
#define UI_FRAMEWORK_TAB_CTL_H_

#include "ui_framework/button_ctl.h"

class CTabListCtl;

class CTabCtl : public CButtonCtl {
 public:
  // tab_list: Not owned; the list that holds this tab (may be null).
  CTabCtl(platform::HWND owner, bool layered, CTabListCtl* tab_list = nullptr);

  // The button's reader; a tab whose element names no "image" keeps its "TABUPDATE" image.
  void ParseXml(const TiXmlElement* element) override;
  void MouseLeave() override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  // Invalidates the rectangle widened by 2 pixels above and below (non-layered hosts).
  void Invalidate(bool flag) override;

  void SetChecked(bool checked);
  bool checked() const { return checked_; }

 private:
  bool checked_ = false;
  CTabListCtl* tab_list_;
};

#endif  // UI_FRAMEWORK_TAB_CTL_H_
