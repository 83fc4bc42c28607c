// CHyperLinkCtl: a text link. Behaves like a button (press, hover, click on release) and paints
// its text in the link, visited or hover colour. FireClick runs the bound click callable and then,
// when the link has a "url", opens it with the shell's "open" verb.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_HYPER_LINK_CTL_H_
#define UI_FRAMEWORK_HYPER_LINK_CTL_H_

#include "ui_framework/button_ctl.h"

class CHyperLinkCtl : public CButtonCtl {
 public:
  static constexpr ColorRef kDisabledColour = 0x00999999;
  static constexpr int kImageSpacing = 2;

  CHyperLinkCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  bool QuerySecond() const override { return true; }
  void MouseMove(platform::UINT keys, int x, int y) override;
  void MouseLeave() override;
  void Draw(cairo_t* dc) override;
  int FireClick() override;

  const std::wstring& url() const { return url_; }
  unsigned text_format() const { return text_format_; }
  const CGdiFont* font() const { return link_font_; }

 private:
  std::wstring url_;
  ColorRef link_colour_ = 0;
  ColorRef visited_colour_ = 0;
  ColorRef link_hover_colour_ = 0;
  unsigned text_format_ = 4;
  const CGdiFont* link_font_ = nullptr;
  const CGdiFont* underline_font_ = nullptr;  // kept; the link draws without underline
};

#endif  // UI_FRAMEWORK_HYPER_LINK_CTL_H_
