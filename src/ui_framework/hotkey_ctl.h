// CHotkeyCtl (tag "hotkey"): a self-drawn key-combination field. While it has the focus, a key
// pressed with its modifiers becomes its text, built from "Ctrl + ", "Shift + ", "Alt + " and the
// key's name ("A", "5", "F4", "Left", "Right", "Up", "Down", "Num %d", ...). Reads "border",
// "textcolor" and "frame". No shipped layout uses it.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_HOTKEY_CTL_H_
#define UI_FRAMEWORK_HOTKEY_CTL_H_

#include <string>

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;

class CHotkeyCtl : public CBaseElementCtl {
 public:
  CHotkeyCtl(platform::HWND owner, bool layered);

  // The text of a combination: the modifiers held and the virtual key; empty for a modifier alone.
  static std::wstring CombinationText(bool ctrl, bool shift, bool alt, platform::UINT virtual_key);

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void KeyDown(platform::UINT virtual_key) override;
  void KeyUp(platform::UINT virtual_key) override;
  void Draw(cairo_t* dc) override;

 private:
  ColorRef border_ = 0;
  ColorRef text_colour_ = 0;
  const CGdiBitmap* frame_ = nullptr;
  bool ctrl_ = false, shift_ = false, alt_ = false;
};

#endif  // UI_FRAMEWORK_HOTKEY_CTL_H_
