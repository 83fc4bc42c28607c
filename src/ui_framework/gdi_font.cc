#include "ui_framework/gdi_font.h"

#include <pango/pango.h>

#include "ui_framework/internal/utf8.h"

namespace {

// Cell height over em size of the faces the skin asks for, from their published metrics. Faces
// not listed use a ratio typical of sans-serif faces.
double CellToEmRatio(const std::wstring& face) {
  if (face == L"Tahoma") {
    return 1.207;
  }
  if (face == L"Microsoft YaHei" || face == L"\u5fae\u8f6f\u96c5\u9ed1") {
    return 1.32;
  }
  return 1.2;
}

}  // namespace

CGdiFont::CGdiFont(std::wstring face, int height, int weight, bool underline)
    : face_(std::move(face)),
      height_(height),
      weight_(weight),
      underline_(underline),
      description_(pango_font_description_new()) {
  pango_font_description_set_family(description_, ui_internal::WideToUtf8(face_).c_str());
  // A Windows height of 0 asks for the default size; negative heights give the em size directly.
  double em_px = 12.0;
  if (height_ > 0) {
    em_px = height_ / CellToEmRatio(face_);
  } else if (height_ < 0) {
    em_px = -height_;
  }
  pango_font_description_set_absolute_size(description_, em_px * PANGO_SCALE);
  pango_font_description_set_weight(description_,
                                    weight_ >= kWeightBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
}

CGdiFont::~CGdiFont() {
  pango_font_description_free(description_);
}
