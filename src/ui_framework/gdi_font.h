// A font handle of the drawing resource: the face, the Windows-style cell height in pixels, the
// weight and the underline flag it was created with, and the Pango description that draws it.
//
// The height is a Windows font-creation height (positive: cell height, ascent plus descent). Pango
// sizes fonts by their em square, so the description converts with the requested face's own
// cell-to-em ratio: a "Tahoma" 13 reads as large as it would on Windows even when the face that
// fontconfig finds in its place has other metrics.
//
// Thread: user-interface thread. Fonts are owned by CGDIResource and live until the process ends.
#ifndef UI_FRAMEWORK_GDI_FONT_H_
#define UI_FRAMEWORK_GDI_FONT_H_

#include <pango/pango-font.h>

#include <string>

class CGdiFont {
 public:
  static constexpr int kWeightNormal = 400;
  static constexpr int kWeightBold = 700;

  CGdiFont(std::wstring face, int height, int weight, bool underline);
  ~CGdiFont();
  CGdiFont(const CGdiFont&) = delete;
  CGdiFont& operator=(const CGdiFont&) = delete;

  const std::wstring& face() const { return face_; }
  int height() const { return height_; }
  int weight() const { return weight_; }
  bool underline() const { return underline_; }

  // The description text layout uses; owned by the font.
  const PangoFontDescription* description() const { return description_; }

 private:
  std::wstring face_;
  int height_;
  int weight_;
  bool underline_;
  PangoFontDescription* description_;
};

#endif  // UI_FRAMEWORK_GDI_FONT_H_
