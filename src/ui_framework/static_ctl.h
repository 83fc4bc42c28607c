// CStaticCtl: a label, status line, title or logo. Draws an optional icon at its left edge, its
// title in its font, colour and text alignment, and a background image over everything (the
// layouts give a background only to statics without text). A static is clickable: down and up on
// a visible static post UM_CTL_CLICKED.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_STATIC_CTL_H_
#define UI_FRAMEWORK_STATIC_CTL_H_

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;

class CStaticCtl : public CBaseElementCtl {
 public:
  static constexpr unsigned kIconTextFormat = 0x8024;
  static constexpr int kIconSpacing = 2;

  CStaticCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void LButtonDown(platform::UINT keys, int x, int y) override;
  void LButtonUp(platform::UINT keys, int x, int y) override;
  void Draw(cairo_t* dc) override;

  void SetTextColour(ColorRef colour) { colour_ = colour; }
  ColorRef text_colour() const { return colour_; }
  unsigned text_format() const { return format_; }
  const CGdiFont* font() const { return font_; }

 protected:
  // The static's reading of the font flags and its text attributes (shared with the animation).
  void ParseStaticAttributes(const TiXmlElement* element, bool with_title_fonts);
  void DrawIconAndText(cairo_t* dc);

  bool click_ = false;
  const CGdiBitmap* background_ = nullptr;
  const CGdiBitmap* icon_ = nullptr;
  const CGdiFont* font_ = nullptr;
  ColorRef colour_ = 0;
  unsigned format_ = 4;
  bool viewport_ = false;
  int text_offset_ = 0;
};

#endif  // UI_FRAMEWORK_STATIC_CTL_H_
