// CProgressCtl: the download and installation progress bar. Draws a track of "progress_width"
// pixels, the fill of that length times the fraction done (truncated), and the percentage with one
// decimal ("50.0%") in white below the bar's end. It never takes mouse input.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_PROGRESS_CTL_H_
#define UI_FRAMEWORK_PROGRESS_CTL_H_

#include <string>

#include "ui_framework/base_element_ctl.h"

class CGdiBitmap;

class CProgressCtl : public CBaseElementCtl {
 public:
  static constexpr ColorRef kDefaultBackColour = 0x003D3535;
  static constexpr ColorRef kDefaultFillColour = 0x0026C590;
  static constexpr ColorRef kPercentColour = 0x00FFFFFF;
  static constexpr unsigned kPercentFormat = 0x8024;

  CProgressCtl(platform::HWND owner, bool layered);

  void ParseXml(const TiXmlElement* element) override;
  void Draw(cairo_t* dc) override;

  // Stores the fraction (0.0 to 1.0) and invalidates.
  void SetProgress(float fraction);
  float progress() const { return fraction_; }
  int bar_length() const { return bar_length_; }
  // The fill length in pixels for the current fraction.
  int FillWidth() const;
  // The percentage text for the current fraction, "%.1f%%".
  std::wstring PercentText() const;
  // Where the percentage is drawn (host coordinates).
  UiRect PercentBox() const;

 private:
  const CGdiBitmap* background_ = nullptr;
  const CGdiBitmap* fill_ = nullptr;
  const CGdiBitmap* point_ = nullptr;  // kept; the bar does not draw it
  ColorRef back_colour_ = kDefaultBackColour;
  ColorRef fill_colour_ = kDefaultFillColour;
  int point_offset_ = 0;
  int bar_length_ = 0;
  float fraction_ = 0.0f;
};

#endif  // UI_FRAMEWORK_PROGRESS_CTL_H_
