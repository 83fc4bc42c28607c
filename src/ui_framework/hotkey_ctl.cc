/*
 * Shows a key combination as text. While the control has the focus, KeyDown records Ctrl, Shift
 * and Alt as flags, and any other key replaces the text with CombinationText, notifies listeners
 * and repaints. KeyUp clears the flags. KeyName turns a virtual-key code into a readable name.
 * Draw paints the frame image, or a white box with a border, and then the text.
 */
#include "ui_framework/hotkey_ctl.h"

#include <cwchar>

#include "ui_framework/gdi_resource.h"

namespace {

constexpr platform::UINT kNumPad0 = 0x60;
constexpr platform::UINT kNumPad9 = 0x69;
constexpr platform::UINT kF1 = 0x70;
constexpr platform::UINT kF24 = 0x87;
// The text is a single line centred vertically in the field.
constexpr unsigned kTextFormat = kDtVCenter | kDtSingleLine;

// The tests run in order. Digits and letters name themselves, since their codes equal their
// characters. Keypad keys become "Num 0" to "Num 9", and function keys are named by offset, so
// 0x73 gives "F4". A few keys have fixed names, and any other code gives "#" and its decimal
// value, for example "#200".
std::wstring KeyName(platform::UINT key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    return std::wstring(1, static_cast<wchar_t>(key));
  }
  if (key >= kNumPad0 && key <= kNumPad9) {
    // 16 wide characters hold "Num 9" and its terminator with room to spare.
    wchar_t text[16];
    std::swprintf(text, 16, L"Num %d", static_cast<int>(key - kNumPad0));
    return text;
  }
  if (key >= kF1 && key <= kF24) {
    return L"F" + std::to_wstring(key - kF1 + 1);
  }
  switch (key) {
    case platform::VK_LEFT:
      return L"Left";
    case platform::VK_RIGHT:
      return L"Right";
    case platform::VK_UP:
      return L"Up";
    case platform::VK_DOWN:
      return L"Down";
    case platform::VK_SPACE:
      return L"Space";
    case platform::VK_HOME:
      return L"Home";
    case platform::VK_END:
      return L"End";
    case platform::VK_DELETE:
      return L"Delete";
    case platform::VK_TAB:
      return L"Tab";
    case platform::VK_RETURN:
      return L"Enter";
    case platform::VK_ESCAPE:
      return L"Esc";
    case platform::VK_BACK:
      return L"Backspace";
    default:
      return L"#" + std::to_wstring(key);
  }
}

}  // namespace

CHotkeyCtl::CHotkeyCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {}

std::wstring CHotkeyCtl::CombinationText(bool ctrl, bool shift, bool alt, platform::UINT virtual_key) {
  // A modifier on its own yields empty text. KeyDown never reaches here with one, so this only
  // matters for other callers.
  if (virtual_key == platform::VK_CONTROL || virtual_key == platform::VK_SHIFT ||
      virtual_key == platform::VK_MENU) {
    return L"";
  }
  std::wstring text;
  if (ctrl) {
    text += L"Ctrl + ";
  }
  if (shift) {
    text += L"Shift + ";
  }
  if (alt) {
    text += L"Alt + ";
  }
  // Modifiers always come in the order Ctrl, Shift, Alt. For example, Ctrl and Shift held with 'S'
  // gives "Ctrl + Shift + S".
  return text + KeyName(virtual_key);
}

void CHotkeyCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  border_ = ReadColour(element, "border");
  text_colour_ = ReadColour(element, "textcolor");
  frame_ = ReadImage(element, "frame");
}

void CHotkeyCtl::LButtonDown(platform::UINT /*keys*/, int /*x*/, int /*y*/) {
  // A click gives the focus; until then KeyDown ignores every key.
  SetFocused(true);
}

void CHotkeyCtl::KeyDown(platform::UINT virtual_key) {
  // Modifier presses made without the focus are not recorded either, so a modifier held before the
  // click is not part of the combination.
  if (!focused_) {
    return;
  }
  switch (virtual_key) {
    case platform::VK_CONTROL:
      ctrl_ = true;
      return;
    case platform::VK_SHIFT:
      shift_ = true;
      return;
    case platform::VK_MENU:
      alt_ = true;
      return;
    default:
      // Each non-modifier key replaces the text at once. The flags stay set until their keys are
      // released.
      title_ = CombinationText(ctrl_, shift_, alt_, virtual_key);
      NotifyChanged();
      Invalidate(true);
  }
}

void CHotkeyCtl::KeyUp(platform::UINT virtual_key) {
  // Flags clear whether or not the control has the focus, so releasing a key after the focus is
  // lost still resets it.
  if (virtual_key == platform::VK_CONTROL) {
    ctrl_ = false;
  } else if (virtual_key == platform::VK_SHIFT) {
    shift_ = false;
  } else if (virtual_key == platform::VK_MENU) {
    alt_ = false;
  }
}

void CHotkeyCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  if (frame_ != nullptr) {
    gdi->DrawImage(dc, frame_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  } else {
    gdi->DrawRectanglePlus(dc, UiRect::FromXywh(left_, top_, width_, height_), border_, 0x00FFFFFF);
  }
  // The text is inset 4 pixels from the left and right edges of the field.
  gdi->DrawTextPlusDefaultColour(dc, title_, UiRect{left_ + 4, top_, left_ + width_ - 4, top_ + height_},
                                 text_colour_, kTextFormat);
}
