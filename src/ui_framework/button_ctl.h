// CButtonCtl: the push button. Paints a four-frame state strip (normal, hover, pressed, disabled)
// or, without an image, a rounded rectangle in its background colours; an optional icon strip or
// small icon sits before the text. A click is reported (UM_CTL_CLICKED posted to the owner) only
// when the button went down and up on the control with no leave in between.
//
// Kind name "DirectButton" (derived classes reset it to empty).
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_BUTTON_CTL_H_
#define UI_FRAMEWORK_BUTTON_CTL_H_

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;

class CButtonCtl : public CBaseElementCtl {
 public:
  // Visual states.
  static constexpr int kStateNormal = 0;
  static constexpr int kStatePressed = 1;
  static constexpr int kStateHover = 2;
  static constexpr int kStateDisabled = 3;
  // Text formats: centred on one line with an ellipsis; left-aligned beside an icon.
  static constexpr unsigned kTextFormat = 0x8025;
  static constexpr unsigned kIconTextFormat = 0x8024;
  // The nine-grid corners used when the layout gives symmetric (or no) corners.
  static constexpr UiRect kDefaultCorners{3, 6, 3, 6};

  CButtonCtl(platform::HWND owner, bool layered);
  ~CButtonCtl() override;

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;
  // Runs the plain click callable, else the id callable with the id; -1 when none is bound.
  int FireClick() override;
  int FireRightClick() override;
  void Select() override;
  void Unselect() override;

  virtual void SetIcon(const CGdiBitmap* icon);
  // Fires the changed slot (the moment the button goes down).
  virtual int FirePress();

  // State 0 when enabling, 3 when disabling; invalidates on change.
  void SetEnabled(bool enabled);
  void SetState(int state);
  int state() const { return state_; }
  bool pressed() const { return press_; }
  bool selected() const { return selected_; }
  const UiRect& corners() const { return corners_; }
  void SetImage(const CGdiBitmap* image) { image_ = image; }
  const CGdiBitmap* image() const { return image_; }
  // The text font; null means the default font.
  const CGdiFont* font() const { return font_; }

 protected:
  // The state strip's frame index and colours for the current state.
  int FrameIndex() const;
  ColorRef TextColour() const;

  bool press_ = false;
  int state_ = kStateNormal;
  const CGdiBitmap* image_ = nullptr;
  const CGdiBitmap* icon_ = nullptr;
  const CGdiBitmap* small_icon_ = nullptr;
  ColorRef text_colour_ = 0;
  ColorRef hover_colour_ = 0;
  ColorRef down_colour_ = 0;
  ColorRef disabled_colour_ = 0;
  bool vertical_strip_ = false;
  int icon_text_gap_ = 0;
  UiRect corners_{};
  const CGdiFont* font_ = nullptr;
  int text_offset_ = 0;
  ColorRef normal_border_ = 0, normal_fill_ = 0, hover_border_ = 0, hover_fill_ = 0, down_fill_ = 0,
           down_border_ = 0;
  bool selected_ = false;
};

#endif  // UI_FRAMEWORK_BUTTON_CTL_H_
