// CDUIGoRound: a spinner. Draws its icon and title like a static, then one frame of its ten-frame
// "background" strip scaled into the control; Step() asks the next paint to advance one frame.
// No shipped layout uses it.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_DUI_GO_ROUND_H_
#define UI_FRAMEWORK_DUI_GO_ROUND_H_

#include "ui_framework/static_ctl.h"

class CDUIGoRound : public CStaticCtl {
 public:
  static constexpr int kFrameCount = 10;

  CDUIGoRound(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void Draw(cairo_t* dc) override;
  void Step();
  int frame() const { return frame_; }

 private:
  const CGdiBitmap* strip_ = nullptr;
  bool step_requested_ = false;
  int frame_ = 0;
};

#endif  // UI_FRAMEWORK_DUI_GO_ROUND_H_
