/*
 * Implements the process-wide drawing resource: a cache of decoded images, fonts made on first
 * request for each slot, and Cairo drawing helpers (nine-grid and plain blits, lines, rectangles,
 * text). Two hooks behind one mutex, a system-facts source and a path translator, replace the
 * running system's version and language and the default path conversion. Every cached image load
 * goes through CacheLookupOrLoad: a hit returns the stored pointer, a miss runs a loader and
 * stores only a success. Icon-file and "plus" loaders skip the cache and hand the caller an owned
 * bitmap. Release drops every cached image and font.
 */
#include "ui_framework/gdi_resource.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/check.h"
#include "platform/path_translation.h"
#include "platform/resource.h"
#include "platform/system_info.h"
#include "sysutil/os_version.h"
#include "ui_framework/internal/font_map.h"
#include "ui_framework/internal/image_blit.h"
#include "ui_framework/internal/text_painter.h"
#include "ui_framework/internal/utf8.h"

namespace {

// Compared with SystemFacts in Font() to choose the Chinese faces and to split old systems from
// newer ones.
constexpr int kLanguageChinesePrc = 2052;
constexpr int kFirstVistaVersionCode = 6;
constexpr wchar_t kTahoma[] = L"Tahoma";
constexpr wchar_t kYaHei[] = L"Microsoft YaHei";
constexpr wchar_t kYaHeiChinese[] = L"\u5fae\u8f6f\u96c5\u9ed1";  // 微软雅黑

// One lock guards both hook slots. The slots are function-local statics, so they exist before any
// first use.
std::mutex& HooksLock() {
  static std::mutex lock;
  return lock;
}
std::function<CGDIResource::SystemFacts()>& FactsSource() {
  static std::function<CGDIResource::SystemFacts()> source;
  return source;
}
std::function<std::string(const std::wstring&)>& PathTranslator() {
  static std::function<std::string(const std::wstring&)> translator;
  return translator;
}

CGDIResource::SystemFacts CurrentFacts() {
  // The source runs while the lock is held, so it must not call SetSystemFactsSource or
  // SetPathTranslator.
  std::lock_guard<std::mutex> hold(HooksLock());
  if (FactsSource()) {
    return FactsSource()();
  }
  // The running system's own facts: its version code and its default language.
  return CGDIResource::SystemFacts{sysutil::GetOsVersionCode(), platform::GetSystemDefaultLangId()};
}

std::string HostPath(const std::wstring& path) {
  // The translator is copied under the lock and called outside it. A translator may therefore set
  // hooks itself, and a concurrent SetPathTranslator does not change a call already under way.
  std::function<std::string(const std::wstring&)> translate;
  {
    std::lock_guard<std::mutex> hold(HooksLock());
    translate = PathTranslator();
  }
  return translate ? translate(path) : platform::WindowsToHostPath(path).host_path;
}

void SetSourceColour(cairo_t* dc, ColorRef c, double alpha) {
  cairo_set_source_rgba(dc, ColorRed(c) / 255.0, ColorGreen(c) / 255.0, ColorBlue(c) / 255.0, alpha);
}

// The "Plus" line and rectangle variants draw at 254/255 opacity instead of fully opaque.
constexpr double kPlusAlpha = 254.0 / 255.0;

void RoundedPath(cairo_t* dc, double x, double y, double w, double h, double r) {
  // The radius is clamped to half the smaller side: w 10, h 3, r 4 gives r 1.5. With r 0 the arcs
  // collapse to the corners and the path is a plain rectangle.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(dc);
  cairo_arc(dc, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(dc, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(dc, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(dc, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(dc);
}

// Filled shape, then a 1-pixel outline laid on the pixel grid inside the rectangle so that the
// border stays crisp.
void FillAndOutline(cairo_t* dc,
                    const UiRect& rect,
                    ColorRef border,
                    ColorRef fill,
                    double alpha,
                    double radius) {
  if (!dc || rect.width() <= 0 || rect.height() <= 0) {
    return;
  }
  cairo_save(dc);
  // Square rectangles are drawn without antialiasing so their edges stay on whole pixels.
  cairo_set_antialias(dc, radius > 0 ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  RoundedPath(dc, rect.left, rect.top, rect.width(), rect.height(), radius);
  SetSourceColour(dc, fill, alpha);
  cairo_fill(dc);
  // The outline path is inset by half a pixel. For left 10 and width 20, the stroke runs from x
  // 10.5 to 29.5 and covers pixel columns 10 to 29, the fill's own edge. The radius shrinks by the
  // same half pixel to follow the fill's curve.
  RoundedPath(dc, rect.left + 0.5, rect.top + 0.5, rect.width() - 1.0, rect.height() - 1.0,
              std::max(0.0, radius - 0.5));
  SetSourceColour(dc, border, alpha);
  cairo_set_line_width(dc, 1.0);
  cairo_stroke(dc);
  cairo_restore(dc);
}

void Line(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour, double alpha, bool dotted) {
  if (!dc) {
    return;
  }
  cairo_save(dc);
  cairo_set_antialias(dc, CAIRO_ANTIALIAS_NONE);
  SetSourceColour(dc, colour, alpha);
  cairo_set_line_width(dc, 1.0);
  if (dotted) {
    // One pixel on, one pixel off.
    const double dash[] = {1.0, 1.0};
    cairo_set_dash(dc, dash, 2, 0);
  }
  // Pixel centres, so that a horizontal or vertical line covers exactly one row or column.
  cairo_move_to(dc, x1 + 0.5, y1 + 0.5);
  cairo_line_to(dc, x2 + 0.5, y2 + 0.5);
  cairo_stroke(dc);
  cairo_restore(dc);
}

std::uint32_t OpaqueArgb(ColorRef c) {
  // The alpha byte is forced to full, and only the RGB part of the converted colour is kept.
  return 0xFF000000u | (ToPlusArgb(c) & 0x00FFFFFFu);
}

// The native and the alpha-blended text differ only in the colour's alpha and the engine that lays
// the text out; the font's face and underline reach the painter the same way for both.
void PaintInFont(cairo_t* dc,
                 const std::wstring& text,
                 const UiRect& rect,
                 const CGdiFont& font,
                 std::uint32_t argb,
                 unsigned format,
                 ui_internal::TextEngine engine) {
  // Both text paths meet here; only the colour's alpha and the engine differ.
  ui_internal::PaintText(dc, text, rect, {font.description(), font.underline(), argb, format, engine});
}

}  // namespace

void CGDIResource::SetSystemFactsSource(std::function<SystemFacts()> source) {
  std::lock_guard<std::mutex> hold(HooksLock());
  // Passing an empty function restores the running system's facts, because CurrentFacts tests the
  // slot first.
  FactsSource() = std::move(source);
}

void CGDIResource::SetPathTranslator(std::function<std::string(const std::wstring&)> translator) {
  std::lock_guard<std::mutex> hold(HooksLock());
  PathTranslator() = std::move(translator);
}

std::string CGDIResource::HostPathOf(const std::wstring& path) {
  return HostPath(path);
}

CGDIResource::CGDIResource() = default;

CGDIResource::~CGDIResource() {
  Release();
}

void CGDIResource::DrawNineGrid(cairo_t* dc,
                                const CGdiBitmap* bitmap,
                                const UiRect& d,
                                const UiRect& s,
                                int alpha,
                                const UiRect& corners) {
  if (!dc || !bitmap) {
    return;
  }
  // The corners give the fixed widths of the left and right columns and the heights of the top and
  // bottom rows; the middle column and row stretch. Example: destination 0,0,100,40, source
  // 0,0,30,30 and corners of 5 give dw 90, sw 20, dh 30, sh 20. The 20-pixel source centre is
  // therefore stretched to 90 by 30.
  const int cl = corners.left, ct = corners.top, cr = corners.right, cb = corners.bottom;
  const int dw = d.right - cr - d.left - cl;
  const int sw = s.right - cr - s.left - cl;
  const int dh = d.bottom - cb - d.top - ct;
  const int sh = s.bottom - cb - s.top - ct;
  // Column and row origins in destination and source, then the nine blends row by row.
  const int dx[3] = {d.left, d.left + cl, d.right - cr};
  const int sx[3] = {s.left, s.left + cl, s.right - cr};
  const int dcw[3] = {cl, dw, cr};
  const int scw[3] = {cl, sw, cr};
  const int dy[3] = {d.top, d.top + ct, d.bottom - cb};
  const int sy[3] = {s.top, s.top + ct, s.bottom - cb};
  const int drh[3] = {ct, dh, cb};
  const int srh[3] = {ct, sh, cb};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      ui_internal::BlendPart(dc, *bitmap, UiRect::FromXywh(sx[col], sy[row], scw[col], srh[row]),
                             UiRect::FromXywh(dx[col], dy[row], dcw[col], drh[row]), alpha);
    }
  }
}

void CGDIResource::DrawImagePart(cairo_t* dc,
                                 const CGdiBitmap* bitmap,
                                 const UiRect& dst,
                                 const UiRect& src,
                                 int mode) {
  if (!dc || !bitmap) {
    return;
  }
  // Alpha mode blends at full opacity; any other mode does a colour-keyed copy.
  if (mode == kModeAlphaBlend) {
    ui_internal::BlendPart(dc, *bitmap, src, dst, 255);
  } else {
    ui_internal::KeyedCopy(dc, *bitmap, src, dst);
  }
}

void CGDIResource::DrawImageIn(cairo_t* dc,
                               const CGdiBitmap* bitmap,
                               const UiRect& dst,
                               int mode,
                               int alpha) {
  DrawImage(dc, bitmap, dst.left, dst.top, dst.width(), dst.height(), mode, alpha);
}

void CGDIResource::DrawImage(cairo_t* dc,
                             const CGdiBitmap* bitmap,
                             int x,
                             int y,
                             int width,
                             int height,
                             int mode,
                             int alpha) {
  if (!dc || !bitmap) {
    return;
  }
  // The whole bitmap is scaled into the destination; alpha is capped at 255 before blending.
  const UiRect src{0, 0, bitmap->width(), bitmap->height()};
  const UiRect dst = UiRect::FromXywh(x, y, width, height);
  if (mode == kModeAlphaBlend) {
    ui_internal::BlendPart(dc, *bitmap, src, dst, std::min(alpha, 255));
  } else {
    ui_internal::KeyedCopy(dc, *bitmap, src, dst);
  }
}

void CGDIResource::DrawImagePlus(cairo_t* dc,
                                 const CGdiBitmap* image,
                                 int x,
                                 int y,
                                 int width,
                                 int height,
                                 bool keyed) {
  if (!dc || !image) {
    return;
  }
  // Keyed mode stretches the whole image once; otherwise the image is tiled at its natural size
  // across the rectangle.
  if (keyed) {
    ui_internal::KeyedCopy(dc, *image, UiRect{0, 0, image->width(), image->height()},
                           UiRect::FromXywh(x, y, width, height));
  } else {
    ui_internal::Tile(dc, *image, UiRect::FromXywh(x, y, width, height));
  }
}

void CGDIResource::DrawIconAt(cairo_t* dc, const CGdiIcon* icon, int x, int y) {
  if (icon) {
    // Drawn at the icon's own pixel size.
    DrawIconSized(dc, icon, x, y, icon->width(), icon->height());
  }
}

void CGDIResource::DrawIconSized(cairo_t* dc, const CGdiIcon* icon, int x, int y, int width, int height) {
  // Icons are always alpha-blended at full opacity, whatever their source.
  DrawImage(dc, icon, x, y, width, height, kModeAlphaBlend, 255);
}

void CGDIResource::DrawLine(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour) {
  Line(dc, x1, y1, x2, y2, colour, 1.0, false);
}

void CGDIResource::DrawDottedLine(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour) {
  Line(dc, x1, y1, x2, y2, colour, 1.0, true);
}

void CGDIResource::DrawLinePlus(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour) {
  Line(dc, x1, y1, x2, y2, colour, kPlusAlpha, false);
}

void CGDIResource::DrawTextDefault(cairo_t* dc,
                                   const std::wstring& text,
                                   const UiRect& rect,
                                   unsigned format) {
  DrawTextGdi(dc, text, rect, DefaultFont(), 0x00000000, format);
}

void CGDIResource::DrawTextDefaultColour(cairo_t* dc,
                                         const std::wstring& text,
                                         const UiRect& rect,
                                         ColorRef colour,
                                         unsigned format) {
  DrawTextGdi(dc, text, rect, DefaultFont(), colour, format);
}

void CGDIResource::DrawTextGdi(cairo_t* dc,
                               const std::wstring& text,
                               const UiRect& rect,
                               const CGdiFont* font,
                               ColorRef colour,
                               unsigned format) {
  // A null font falls back to the default slot. The native engine always paints with full alpha.
  PaintInFont(dc, text, rect, *FontOrDefault(font), OpaqueArgb(colour), format,
              ui_internal::TextEngine::kNative);
}

void CGDIResource::DrawTextPlusDefault(cairo_t* dc,
                                       const std::wstring& text,
                                       const UiRect& rect,
                                       unsigned format) {
  DrawTextPlus(dc, text, rect, DefaultFont(), 0x00000000, format);
}

void CGDIResource::DrawTextPlusDefaultColour(cairo_t* dc,
                                             const std::wstring& text,
                                             const UiRect& rect,
                                             ColorRef colour,
                                             unsigned format) {
  DrawTextPlus(dc, text, rect, DefaultFont(), colour, format);
}

void CGDIResource::DrawTextPlus(cairo_t* dc,
                                const std::wstring& text,
                                const UiRect& rect,
                                const CGdiFont* font,
                                ColorRef colour,
                                unsigned format) {
  // Unlike DrawTextGdi, the converted colour is passed on with its alpha.
  PaintInFont(dc, text, rect, *FontOrDefault(font), ToPlusArgb(colour), format,
              ui_internal::TextEngine::kPlus);
}

void CGDIResource::FillRect(cairo_t* dc, const UiRect& rect, ColorRef colour) {
  if (!dc || rect.width() <= 0 || rect.height() <= 0) {
    return;
  }
  cairo_save(dc);
  cairo_rectangle(dc, rect.left, rect.top, rect.width(), rect.height());
  SetSourceColour(dc, colour, 1.0);
  cairo_fill(dc);
  cairo_restore(dc);
}

void CGDIResource::DrawRectangle(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill) {
  FillAndOutline(dc, rect, border, fill, 1.0, 0.0);
}

void CGDIResource::DrawRectanglePlus(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill) {
  FillAndOutline(dc, rect, border, fill, kPlusAlpha, 0.0);
}

void CGDIResource::DrawRoundRect(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill) {
  // 1.5-pixel corners at full opacity.
  FillAndOutline(dc, rect, border, fill, 1.0, 1.5);
}

void CGDIResource::DrawRoundRectPlus(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill) {
  FillAndOutline(dc, rect, border, fill, kPlusAlpha, kRoundRectPlusRadius);
}

// One map serves every cached loader, so the same key from different loaders names one entry.
// LoadImage and LoadImageNamedType with the same name return whichever was loaded first, whatever
// the type. Stored pointers stay valid until Release.
const CGdiBitmap* CGDIResource::CacheLookupOrLoad(const std::wstring& key,
                                                  const std::function<std::unique_ptr<CGdiBitmap>()>& load) {
  DCHECK(thread_checker_.CalledOnValidThread());
  auto found = images_.find(key);
  if (found != images_.end()) {
    return found->second.get();
  }
  std::unique_ptr<CGdiBitmap> bitmap = load();
  if (!bitmap) {
    // A failed load is retried on every request, and decode_count_ grows each time the bytes are
    // found.
    return nullptr;  // not cached: a later request tries again
  }
  const CGdiBitmap* result = bitmap.get();
  images_.emplace(key, std::move(bitmap));
  return result;
}

const CGdiBitmap* CGDIResource::LoadImageFile(const std::wstring& path) {
  if (path.empty()) {
    return nullptr;
  }
  // The lambda captures by reference; that is safe to rely on only because it runs inside this
  // call.
  return CacheLookupOrLoad(path, [&] { return LoadImageFileUncached(path); });
}

const CGdiBitmap* CGDIResource::LoadImageNamedType(const std::wstring& name, const std::wstring& type) {
  if (name.empty()) {
    return nullptr;
  }
  // Only PNG bytes decode on this path; other formats give null here and are not cached.
  return CacheLookupOrLoad(name, [&]() -> std::unique_ptr<CGdiBitmap> {
    auto bytes = platform::FindResource(name, type);
    if (!bytes) {
      return nullptr;
    }
    ++decode_count_;
    return CGdiBitmap::DecodePng(*bytes);
  });
}

const CGdiBitmap* CGDIResource::LoadImage(const std::wstring& name, int numeric_type) {
  if (name.empty()) {
    return nullptr;
  }
  return CacheLookupOrLoad(name, [&] { return LoadImageUncached(name, numeric_type); });
}

// Not cached: each call decodes again and the caller owns the result. DecodeAny accepts more
// formats than the cached PNG path.
std::unique_ptr<CGdiBitmap> CGDIResource::LoadPlusImage(const std::wstring& name, const std::wstring& type) {
  auto bytes = platform::FindResource(name, type);
  if (!bytes) {
    return nullptr;
  }
  ++decode_count_;
  return CGdiBitmap::DecodeAny(*bytes);
}

std::unique_ptr<CGdiBitmap> CGDIResource::LoadImageFileUncached(const std::wstring& path) {
  if (path.empty()) {
    return nullptr;
  }
  ++decode_count_;
  return CGdiBitmap::DecodeHostFile(HostPath(path));
}

std::unique_ptr<CGdiBitmap> CGDIResource::LoadImageUncached(const std::wstring& name, int numeric_type) {
  auto bytes = platform::FindResource(name, numeric_type);
  if (!bytes) {
    return nullptr;
  }
  ++decode_count_;
  return CGdiBitmap::DecodePng(*bytes);
}

// The first request for a slot fixes that font until Release, so a facts hook installed later does
// not change fonts already made. Example: version 5 counts as an old system and every slot is
// Tahoma. Version 6 with language 2052 makes kBold the Chinese-named YaHei at height 18.
const CGdiFont* CGDIResource::Font(FontSlot slot) {
  DCHECK(thread_checker_.CalledOnValidThread());
  if (fonts_[slot]) {
    return fonts_[slot].get();
  }
  const SystemFacts facts = CurrentFacts();
  const bool old_system = facts.os_version_code < kFirstVistaVersionCode;
  const bool chinese = facts.default_language_id == kLanguageChinesePrc;
  // Newer systems: YaHei for the plain sizes everywhere; the bold and small cuts use the Chinese
  // name of YaHei on Chinese systems and Tahoma elsewhere. Old systems: Tahoma throughout.
  struct Spec {
    const wchar_t* face;
    int height;
    int weight;
    bool underline;
  };
  const wchar_t* cut_face = chinese ? kYaHeiChinese : kTahoma;
  auto cut = [&](int zh_height, int tahoma_height) { return chinese ? zh_height : tahoma_height; };
  // Every real slot overwrites this starting value.
  Spec spec{kTahoma, 13, CGdiFont::kWeightNormal, false};
  constexpr int kNormal = CGdiFont::kWeightNormal;
  constexpr int kBoldW = CGdiFont::kWeightBold;
  switch (slot) {
    case kDefault:
      spec = old_system ? Spec{kTahoma, 13, kNormal, false} : Spec{kYaHei, 18, kNormal, false};
      break;
    case kBold:
      spec = old_system ? Spec{kTahoma, 13, kBoldW, false} : Spec{cut_face, cut(18, 13), kBoldW, false};
      break;
    case kTitle:
      spec = old_system ? Spec{kTahoma, 16, kBoldW, false} : Spec{cut_face, cut(20, 16), kBoldW, false};
      break;
    case kBig:
      spec = old_system ? Spec{kTahoma, 16, kNormal, false} : Spec{kYaHei, 21, kNormal, false};
      break;
    case kMsgBoxTitle:
      spec = old_system ? Spec{kTahoma, 14, kNormal, false} : Spec{kYaHei, 20, kNormal, false};
      break;
    case kSmall: {
      // The small cut is bold except on Chinese systems, on old systems as well.
      const int weight = chinese ? kNormal : kBoldW;
      spec = old_system ? Spec{kTahoma, 10, weight, false} : Spec{cut_face, cut(16, 10), weight, false};
      break;
    }
    case kSmaller:
      spec = old_system ? Spec{kTahoma, 11, kBoldW, false} : Spec{cut_face, cut(15, 11), kBoldW, false};
      break;
    case kUnderline:
      spec = old_system ? Spec{kTahoma, 13, kNormal, true} : Spec{cut_face, cut(18, 13), kNormal, true};
      break;
    case kFontCount:
      // Not a real slot: it yields null and nothing is stored.
      return nullptr;
  }
  fonts_[slot] = std::make_unique<CGdiFont>(spec.face, spec.height, spec.weight, spec.underline);
  return fonts_[slot].get();
}

const CGdiFont* CGDIResource::DefaultFont() {
  return Font(kDefault);
}
const CGdiFont* CGDIResource::FontOrDefault(const CGdiFont* font) {
  return font ? font : DefaultFont();
}
const CGdiFont* CGDIResource::BoldFont() {
  return Font(kBold);
}
const CGdiFont* CGDIResource::TitleFont() {
  return Font(kTitle);
}
const CGdiFont* CGDIResource::BigFont() {
  return Font(kBig);
}
const CGdiFont* CGDIResource::MsgBoxTitleFont() {
  return Font(kMsgBoxTitle);
}
const CGdiFont* CGDIResource::SmallFont() {
  return Font(kSmall);
}
const CGdiFont* CGDIResource::SmallerFont() {
  return Font(kSmaller);
}
const CGdiFont* CGDIResource::UnderlineFont() {
  return Font(kUnderline);
}

const CGdiIcon* CGDIResource::LoadIconById(int id) {
  const std::wstring name = std::to_wstring(id);
  // The "#icon:" prefix keeps icon ids apart from images whose name is the same decimal text.
  // Icons are found under the type "ICON" and may be in any decodable format.
  return CacheLookupOrLoad(L"#icon:" + name, [&]() -> std::unique_ptr<CGdiBitmap> {
    auto bytes = platform::FindResource(name, L"ICON");
    if (!bytes) {
      return nullptr;
    }
    ++decode_count_;
    return CGdiBitmap::DecodeAny(*bytes);
  });
}

std::unique_ptr<CGdiIcon> CGDIResource::LoadIconFileSized(const std::wstring& path, int width, int height) {
  std::unique_ptr<CGdiBitmap> image = LoadImageFileUncached(path);
  // The decoded file comes back unchanged when the asked size is not positive or already matches.
  // Otherwise it is scaled into a new surface, and the original is freed when this function
  // returns.
  if (!image || width <= 0 || height <= 0 || (image->width() == width && image->height() == height)) {
    return image;
  }
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(scaled);
  ui_internal::BlendPart(cr, *image, UiRect{0, 0, image->width(), image->height()},
                         UiRect{0, 0, width, height}, 255);
  cairo_destroy(cr);
  // The context is destroyed but the surface is not; its one reference passes to the new bitmap.
  return std::make_unique<CGdiBitmap>(scaled);
}

std::unique_ptr<CGdiIcon> CGDIResource::LoadIconFile(const std::wstring& path) {
  return LoadImageFileUncached(path);
}

int CGDIResource::MeasureText(const std::wstring& text, const CGdiFont* font) {
  // A null font measures in the default slot, as in every measuring and glyph helper below.
  return ui_internal::MeasureTextWidth(text, FontOrDefault(font)->description());
}

int CGDIResource::MeasureWrappedHeight(const std::wstring& text, const CGdiFont* font, int width) {
  return ui_internal::MeasureWrappedHeight(text, FontOrDefault(font)->description(), width);
}

std::string CGDIResource::ResolvedFamily(const CGdiFont* font, const std::wstring& sample) {
  return ui_internal::ResolvedFamily(FontOrDefault(font)->description(), ui_internal::WideToUtf8(sample));
}

int CGDIResource::MissingGlyphs(const CGdiFont* font, const std::wstring& sample) {
  return ui_internal::MissingGlyphCount(FontOrDefault(font)->description(), ui_internal::WideToUtf8(sample));
}

// Every image or font pointer handed out before this call is left dangling. The next request loads
// or creates it again.
void CGDIResource::Release() {
  images_.clear();
  for (auto& font : fonts_) {
    font.reset();
  }
}

CGDIResource* GetGDIResource() {
  // Built on the first call and destroyed at process exit, when its destructor runs Release.
  static CGDIResource instance;
  return &instance;
}
