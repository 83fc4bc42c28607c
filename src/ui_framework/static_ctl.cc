/*
 * Implements the label control. The constructor gives it the default font; ParseXml reads its
 * images, colour, font flags and alignment; Draw paints the icon and title, then the background
 * image over them. A press followed by a release on a visible label raises the click notification.
 * ParseStaticAttributes can be called with with_title_fonts false, and such callers skip the two
 * title-font flags.
 */
#include "ui_framework/static_ctl.h"

#include <tinyxml.h>

#include "ui_framework/gdi_resource.h"

CStaticCtl::CStaticCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {
  font_ = GetGDIResource()->DefaultFont();
}

void CStaticCtl::ParseStaticAttributes(const TiXmlElement* element, bool with_title_fonts) {
  CGDIResource* gdi = GetGDIResource();
  // The flags are read in this order and the last one set wins.
  if (ReadInt(element, "bigfont") != 0) {
    font_ = gdi->BigFont();
  }
  // Example: with both "bigfont" and "samllerfont" set, the smaller font is the one kept.
  if (ReadInt(element, "samllfont") != 0) {
    font_ = gdi->SmallFont();
  }
  if (with_title_fonts && ReadInt(element, "msgboxtitlefont") != 0) {
    font_ = gdi->MsgBoxTitleFont();
  }
  if (ReadInt(element, "samllerfont") != 0) {
    font_ = gdi->SmallerFont();
  }
  if (with_title_fonts && ReadInt(element, "titlefount") != 0) {
    font_ = gdi->TitleFont();
  }
  // Any non-zero "viewport" enables the scrolled drawing. A textAlignment of 0 leaves
  // DrawIconAndText to pick the format.
  viewport_ = ReadInt(element, "viewport") != 0;
  format_ = ReadTextAlignment(element, "textAlignment");
}

void CStaticCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  background_ = ReadImage(element, "background");
  colour_ = ReadColour(element, "color");
  icon_ = ReadImage(element, "icon");
  ParseStaticAttributes(element, true);
}

void CStaticCtl::LButtonDown(platform::UINT, int, int) {
  if (visible_) {
    click_ = true;
  }
}

void CStaticCtl::LButtonUp(platform::UINT, int, int) {
  // A release raises the click only after a press on the visible control. click_ is reset in every
  // case, so a later release with no press does nothing.
  if (visible_ && click_) {
    NotifyClicked();
  }
  click_ = false;
}

void CStaticCtl::DrawIconAndText(cairo_t* dc) {
  CGDIResource* gdi = GetGDIResource();
  UiRect box = GetRect();
  unsigned default_format = 0;
  if (icon_) {
    const int y = top_ + (height_ - icon_->height()) / 2;
    gdi->DrawImage(dc, icon_, left_, y, icon_->width(), icon_->height(), CGDIResource::kModeAlphaBlend, 255);
    // The text box starts after the icon plus kIconSpacing, so a 16-pixel icon moves it 18 pixels
    // right.
    box.left += icon_->width() + kIconSpacing;
    default_format = kIconTextFormat;
  }
  if (title_.empty()) {
    return;
  }
  // An explicit alignment wins. Otherwise the format is kIconTextFormat beside an icon and 0
  // without one.
  const unsigned format = format_ != 0 ? format_ : default_format;
  if (viewport_) {
    // A scrolled view: the text starts above the box by the offset and the box grows by it.
    cairo_save(dc);
    cairo_translate(dc, 0, -text_offset_);
    box.bottom += text_offset_;
  }
  if (layered_) {
    gdi->DrawTextPlus(dc, title_, box, font_, colour_, format);
  } else {
    gdi->DrawTextGdi(dc, title_, box, font_, colour_, format);
  }
  if (viewport_) {
    // Restoring undoes the translation, so the background drawn afterwards is not shifted.
    cairo_restore(dc);
  }
}

void CStaticCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  DrawIconAndText(dc);
  // The background is drawn after the text and alpha-blended over it, stretched to the whole
  // control.
  if (background_) {
    GetGDIResource()->DrawImage(dc, background_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend,
                                255);
  }
}
