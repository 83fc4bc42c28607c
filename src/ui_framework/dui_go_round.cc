/*
 * Implements a spinner that paints like a static control and then lays one frame of a ten-frame
 * strip over it. Step only sets a flag; Draw paints the current frame and then advances, so the
 * new frame appears on the following paint.
 */
#include "ui_framework/dui_go_round.h"

#include <tinyxml.h>

#include "ui_framework/gdi_resource.h"

CDUIGoRound::CDUIGoRound(platform::HWND owner, bool layered) : CStaticCtl(owner, layered) {}

void CDUIGoRound::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  strip_ = ReadImage(element, "background");
  colour_ = ReadColour(element, "color");
  icon_ = ReadImage(element, "icon");
}

void CDUIGoRound::Step() {
  step_requested_ = true;
  Invalidate(true);
}

void CDUIGoRound::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  DrawIconAndText(dc);
  if (strip_) {
    const int fw = strip_->width() / kFrameCount;
    GetGDIResource()->DrawNineGrid(dc, strip_, GetRect(),
                                   UiRect::FromXywh(frame_ * fw, 0, fw, strip_->height()), 255, UiRect{});
  }
  if (step_requested_) {
    // Wraps from frame 9 back to 0. Several Step calls between two paints advance only one frame.
    frame_ = (frame_ + 1) % kFrameCount;
    step_requested_ = false;
  }
}
