// CTreeCtl: a vertical list of item buttons drawn inside the control's rectangle. Mouse down, move,
// up and leave go to the item under the pointer; a change of that item hides the tooltip, sets the
// cursor and shows the new item's tip like the control list does. No shipped layout uses it.
//
// Kind name "DUITree". Thread: user-interface thread. Owns its items.
#ifndef UI_FRAMEWORK_TREE_CTL_H_
#define UI_FRAMEWORK_TREE_CTL_H_

#include <memory>
#include <vector>

#include "ui_framework/button_ctl.h"

class CTreeCtl : public CBaseElementCtl {
 public:
  CTreeCtl(platform::HWND owner, bool layered);
  ~CTreeCtl() override;

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;

  // Appends an item below the last one (its height is kept, its width becomes the tree's).
  CButtonCtl* AddItem(std::unique_ptr<CButtonCtl> item);
  size_t item_count() const { return items_.size(); }

 private:
  CButtonCtl* ItemAt(int x, int y) const;
  void SendToOwner(platform::UINT msg, platform::WPARAM wparam, platform::LPARAM lparam) const;

  const CGdiBitmap* background_ = nullptr;
  std::vector<std::unique_ptr<CButtonCtl>> items_;
  CButtonCtl* hover_item_ = nullptr;    // Not owned; one of items_.
  CButtonCtl* pressed_item_ = nullptr;  // Not owned; one of items_.
};

#endif  // UI_FRAMEWORK_TREE_CTL_H_
