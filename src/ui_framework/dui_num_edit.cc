/*
 * Implements a numeric field on top of the edit control: the native child takes only the
 * characters AcceptChar allows. Draw paints the "frame" image stretched over the control, or a
 * bordered white rectangle when the image is absent.
 */
#include "ui_framework/dui_num_edit.h"

#include "ui_framework/gdi_resource.h"

void CDUINumEdit::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  border_ = ReadColour(element, "border");
  text_colour_ = ReadColour(element, "textcolor");
  frame_ = ReadImage(element, "frame");
}

bool CDUINumEdit::AcceptChar(wchar_t ch) {
  // Digits, and the control characters that edit (Backspace) or finish (Enter, Tab).
  return (ch >= L'0' && ch <= L'9') || ch < 0x20;
}

void CDUINumEdit::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  // Creates the native child on first paint once the owner window and size allow it.
  EnsureChild();
  CGDIResource* gdi = GetGDIResource();
  if (frame_ != nullptr) {
    gdi->DrawImage(dc, frame_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  } else {
    gdi->DrawRectanglePlus(dc, UiRect::FromXywh(left_, top_, width_, height_), border_, 0x00FFFFFF);
  }
}
