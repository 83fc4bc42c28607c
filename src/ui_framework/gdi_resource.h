// CGDIResource: the framework's one shared drawing service. It loads the skin images (PNG
// resources of type 6000) once per name and keeps them, creates the eight fonts once each, and
// offers the drawing operations the controls and windows paint with.
//
// A device context is a Cairo context on an ARGB surface (`cairo_t*`). Rectangles are edges
// (left, top, right, bottom). Colours are 0x00BBGGRR; the alpha-blending operations (the "Plus"
// ones) draw them with alpha 254, the native ones opaque.
//
// Thread: the accessor is safe against concurrent first use; everything else runs on the user-
// interface thread (the caches are not locked). Bitmaps and fonts live until Release() or process
// exit; callers keep plain pointers. Nothing here reports errors: a missing image is null and the
// draw operations do nothing with a null bitmap.
#ifndef UI_FRAMEWORK_GDI_RESOURCE_H_
#define UI_FRAMEWORK_GDI_RESOURCE_H_

#include <cairo.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/thread_checker.h"
#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/gdi_font.h"
#include "ui_framework/ui_types.h"

// Icons are images like any other here.
using CGdiIcon = CGdiBitmap;

class CGDIResource {
 public:
  // Image drawing modes: alpha-blend; every other value copies with the magenta colour key.
  static constexpr int kModeAlphaBlend = 2;
  static constexpr int kModeColorKey = 0;
  static constexpr ColorRef kColorKey = 0x00FF00FF;
  static constexpr int kRoundRectPlusRadius = 8;

  // The two facts the font choice reads when a font is first created: the operating-system
  // version code (below 6: older than Vista or not determined) and the system default language.
  struct SystemFacts {
    int os_version_code = 12;
    int default_language_id = 0x0409;
  };
  // Replaces where the facts come from (tests); without it they are the running system's version
  // code and default language. Fonts already created are not changed.
  static void SetSystemFactsSource(std::function<SystemFacts()> source);
  // Replaces how a Windows file path becomes a host path for the file loaders (tests); without it
  // the machine's drive map translates.
  static void SetPathTranslator(std::function<std::string(const std::wstring&)> translator);
  // The host path the file loaders open for a Windows path.
  static std::string HostPathOf(const std::wstring& path);

  CGDIResource();
  ~CGDIResource();
  CGDIResource(const CGDIResource&) = delete;
  CGDIResource& operator=(const CGDIResource&) = delete;

  // Nine alpha-blends: corners unscaled, edges stretched one way, the centre both ways.
  // `corners` holds the sizes (left width, top height, right width, bottom height).
  void DrawNineGrid(cairo_t* dc,
                    const CGdiBitmap* bitmap,
                    const UiRect& dst,
                    const UiRect& src,
                    int alpha,
                    const UiRect& corners);
  void DrawImagePart(cairo_t* dc, const CGdiBitmap* bitmap, const UiRect& dst, const UiRect& src, int mode);
  void DrawImageIn(cairo_t* dc, const CGdiBitmap* bitmap, const UiRect& dst, int mode, int alpha);
  void
  DrawImage(cairo_t* dc, const CGdiBitmap* bitmap, int x, int y, int width, int height, int mode, int alpha);
  // keyed: magenta stays transparent; else the image is tiled over the box from (x, y).
  void DrawImagePlus(cairo_t* dc, const CGdiBitmap* image, int x, int y, int width, int height, bool keyed);
  void DrawIconAt(cairo_t* dc, const CGdiIcon* icon, int x, int y);
  void DrawIconSized(cairo_t* dc, const CGdiIcon* icon, int x, int y, int width, int height);
  void DrawLine(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour);
  void DrawDottedLine(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour);

  void DrawTextDefault(cairo_t* dc, const std::wstring& text, const UiRect& rect, unsigned format);
  void DrawTextDefaultColour(cairo_t* dc,
                             const std::wstring& text,
                             const UiRect& rect,
                             ColorRef colour,
                             unsigned format);
  // Native text: opaque colour, wraps only with the word-break bit, vertical placement only for
  // single lines. A null font means the default font.
  void DrawTextGdi(cairo_t* dc,
                   const std::wstring& text,
                   const UiRect& rect,
                   const CGdiFont* font,
                   ColorRef colour,
                   unsigned format);
  void DrawTextPlusDefault(cairo_t* dc, const std::wstring& text, const UiRect& rect, unsigned format);
  void DrawTextPlusDefaultColour(cairo_t* dc,
                                 const std::wstring& text,
                                 const UiRect& rect,
                                 ColorRef colour,
                                 unsigned format);
  // Alpha-blended text: 1 centre, else 2 right, else left; 4 vertical centre; 0x20 no wrap;
  // 0x8000 end ellipsis; 8 (bottom) has no effect. A null font means the default font.
  void DrawTextPlus(cairo_t* dc,
                    const std::wstring& text,
                    const UiRect& rect,
                    const CGdiFont* font,
                    ColorRef colour,
                    unsigned format);

  void FillRect(cairo_t* dc, const UiRect& rect, ColorRef colour);
  void DrawRectangle(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill);
  void DrawRectanglePlus(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill);
  void DrawRoundRect(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill);
  void DrawRoundRectPlus(cairo_t* dc, const UiRect& rect, ColorRef border, ColorRef fill);
  void DrawLinePlus(cairo_t* dc, int x1, int y1, int x2, int y2, ColorRef colour);

  // Cached loaders: the first request decodes, later ones return the same bitmap. The key is the
  // name (or path) alone.
  const CGdiBitmap* LoadImageFile(const std::wstring& path);
  const CGdiBitmap* LoadImageNamedType(const std::wstring& name, const std::wstring& type);
  const CGdiBitmap* LoadImage(const std::wstring& name, int numeric_type);
  // Uncached loaders: the caller owns the result.
  std::unique_ptr<CGdiBitmap> LoadPlusImage(const std::wstring& name, const std::wstring& type);
  std::unique_ptr<CGdiBitmap> LoadImageFileUncached(const std::wstring& path);
  std::unique_ptr<CGdiBitmap> LoadImageUncached(const std::wstring& name, int numeric_type);

  const CGdiFont* DefaultFont();
  const CGdiFont* BoldFont();
  const CGdiFont* TitleFont();
  const CGdiFont* BigFont();
  const CGdiFont* MsgBoxTitleFont();
  const CGdiFont* SmallFont();
  const CGdiFont* SmallerFont();
  const CGdiFont* UnderlineFont();

  // Icons: resource type "ICON" under the decimal id, or an image file.
  const CGdiIcon* LoadIconById(int id);
  std::unique_ptr<CGdiIcon> LoadIconFileSized(const std::wstring& path, int width, int height);
  std::unique_ptr<CGdiIcon> LoadIconFile(const std::wstring& path);

  // Pixel width of one line of text in the font (null: the default font).
  int MeasureText(const std::wstring& text, const CGdiFont* font);
  // Pixel height of the text wrapped at `width`, as the alpha-blended text draws a text that is not
  // single-line (message areas).
  int MeasureWrappedHeight(const std::wstring& text, const CGdiFont* font, int width);
  // The installed family fontconfig chose to draw `sample` in the font.
  std::string ResolvedFamily(const CGdiFont* font, const std::wstring& sample);
  // Characters of `sample` that no installed face can draw in the font (shown as boxes).
  int MissingGlyphs(const CGdiFont* font, const std::wstring& sample);

  // How many times an image was decoded (cache misses that reached the decoder).
  int decode_count() const { return decode_count_; }

  // Deletes every cached bitmap and font (process exit).
  void Release();

 private:
  enum FontSlot { kDefault, kBold, kTitle, kBig, kMsgBoxTitle, kSmall, kSmaller, kUnderline, kFontCount };
  const CGdiFont* Font(FontSlot slot);
  // The font the text operations use: the one given, or the default font for null.
  const CGdiFont* FontOrDefault(const CGdiFont* font);
  const CGdiBitmap* CacheLookupOrLoad(const std::wstring& key,
                                      const std::function<std::unique_ptr<CGdiBitmap>()>& load);

  std::map<std::wstring, std::unique_ptr<CGdiBitmap>> images_;
  std::array<std::unique_ptr<CGdiFont>, kFontCount> fonts_;
  int decode_count_ = 0;
  base::ThreadChecker thread_checker_;  // the caches belong to the user-interface thread
};

// The process-wide instance, created on first use.
CGDIResource* GetGDIResource();

#endif  // UI_FRAMEWORK_GDI_RESOURCE_H_
