/*
 * Draws a bar whose filled part is "progress_width" times the fraction given to SetProgress, with
 * the percentage as text. The track is the "background" image when there is one, otherwise a
 * rectangle bar_length_ wide in the back colour. The fill is the "progress" image at the fill
 * width, or else a rectangle in the fill colour.
 */
#include "ui_framework/progress_ctl.h"

#include <tinyxml.h>

#include <cstdio>

#include "ui_framework/gdi_resource.h"
#include "ui_framework/internal/utf8.h"

namespace {

constexpr size_t kPercentTextLimit = 25;

}  // namespace

CProgressCtl::CProgressCtl(platform::HWND owner, bool layered) : CBaseElementCtl(owner, layered) {
  accepts_input_ = false;
}

void CProgressCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  background_ = ReadImage(element, "background");
  fill_ = ReadImage(element, "progress");
  bar_length_ = ReadInt(element, "progress_width");
  point_ = ReadImage(element, "image");
  point_offset_ = ReadInt(element, "lightpointdela");
}

void CProgressCtl::SetProgress(float fraction) {
  fraction_ = fraction;
  Invalidate(true);
}

int CProgressCtl::FillWidth() const {
  // Single precision, truncated: 607 x 0.5 fills 303 pixels.
  return static_cast<int>(static_cast<float>(bar_length_) * fraction_);
}

std::wstring CProgressCtl::PercentText() const {
  // Fits the formatted percentage plus its terminator; snprintf cuts anything longer. Example: a
  // fraction of 0.5 formats as "50.0%".
  char text[kPercentTextLimit + 1];
  std::snprintf(text, sizeof(text), "%.1f%%", static_cast<double>(fraction_ * 100.0f));
  return ui_internal::Utf8ToWide(text);
}

UiRect CProgressCtl::PercentBox() const {
  // The x values are host coordinates that leave out the bar's own left edge; y follows the bar.
  return UiRect{bar_length_ - 12, top_ + 20, bar_length_ + 43, top_ + 44};
}

void CProgressCtl::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  if (background_) {
    gdi->DrawImage(dc, background_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  } else {
    const UiRect track{left_, top_, left_ + bar_length_, top_ + height_};
    if (layered_) {
      gdi->DrawRoundRectPlus(dc, track, back_colour_, back_colour_);
    } else {
      gdi->DrawRectangle(dc, track, back_colour_, back_colour_);
    }
  }
  const int w = FillWidth();
  // A fraction of zero or below draws no fill, only the track and the text.
  if (w > 0) {
    if (fill_) {
      // The image keeps its own height rather than the control's, stretched or cut to the fill
      // width.
      gdi->DrawImage(dc, fill_, left_, top_, w, fill_->height(), CGDIResource::kModeAlphaBlend, 255);
    } else {
      const UiRect bar{left_, top_, left_ + w, top_ + height_};
      if (layered_) {
        gdi->DrawRectanglePlus(dc, bar, fill_colour_, fill_colour_);
      } else {
        gdi->DrawRectangle(dc, bar, fill_colour_, fill_colour_);
      }
    }
  }
  if (layered_) {
    gdi->DrawTextPlusDefaultColour(dc, PercentText(), PercentBox(), kPercentColour, kPercentFormat);
  } else {
    gdi->DrawTextDefaultColour(dc, PercentText(), PercentBox(), kPercentColour, kPercentFormat);
  }
}
