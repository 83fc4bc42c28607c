// The drawing resource: the image cache, the skin images, nine-grid geometry, the colour key,
// alpha, the text format mapping, the font table and text in every language of the installer.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/resource.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_test_support.h"
#include "ui_framework/window_ctl_style.h"

namespace {

using ui_test::Canvas;

constexpr std::uint32_t kTransparent = 0x00000000;

// A bitmap whose pixels the test sets one by one (straight ARGB in, premultiplied stored).
std::unique_ptr<CGdiBitmap> MakeBitmap(int w, int h, const std::function<std::uint32_t(int, int)>& argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = argb(x, y);
      const std::uint32_t a = p >> 24;
      const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                          b = (p & 0xFF) * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return std::make_unique<CGdiBitmap>(s);
}

// Bounding box of the pixels that differ from `background`.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Ink InkOf(const Canvas& c, std::uint32_t background) {
  Ink ink;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      if (c.Pixel(x, y) != background) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  }
  return ink;
}

TEST(GdiResourceTest, ImagesAreDecodedOncePerNameAndMissingOnesStayMissing) {
  CGDIResource gdi;
  const CGdiBitmap* first = gdi.LoadImage(L"DLG_BTN_INSTALL", platform::kResourceTypeSkinImage);
  ASSERT_NE(first, nullptr);
  const int decodes = gdi.decode_count();
  EXPECT_EQ(gdi.LoadImage(L"DLG_BTN_INSTALL", platform::kResourceTypeSkinImage), first);
  EXPECT_EQ(gdi.decode_count(), decodes);
  // The key is the name alone: the typed-name loader finds the same cached bitmap.
  EXPECT_EQ(gdi.LoadImageNamedType(L"DLG_BTN_INSTALL", L"#6000"), first);

  EXPECT_EQ(gdi.LoadImage(L"RadioButton", platform::kResourceTypeSkinImage), nullptr);
  EXPECT_EQ(gdi.LoadImage(L"", platform::kResourceTypeSkinImage), nullptr);
  // An uncached load decodes again and hands over a bitmap of its own.
  auto own = gdi.LoadImageUncached(L"DLG_BTN_INSTALL", platform::kResourceTypeSkinImage);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own.get(), first);
}

TEST(GdiResourceTest, TheSkinHasItsTwentyTwoImagesWithTheirFrameGeometry) {
  struct Row {
    const wchar_t* name;
    int width;
    int height;
  };
  const Row rows[] = {
      {L"ABOUTDIALOG", 100, 100},
      {L"APP", 640, 256},
      {L"APP1", 640, 256},
      {L"APP2", 640, 256},
      {L"APP3", 640, 256},
      {L"APPLOGO", 28, 28},
      {L"CHECKBOX", 48, 16},
      {L"DLG_BTN_BROWSE", 384, 32},
      {L"DLG_BTN_INSTALL", 1280, 40},
      {L"DLG_BTN_MIN", 160, 40},
      {L"DLG_BTN_NORMAL", 384, 32},
      {L"DLG_BTN_PRIMARY", 384, 32},
      {L"DLG_INPUT", 328, 32},
      {L"DOWNLOADPOINT", 16, 16},
      {L"INSTALL_ARROWDOWN", 64, 16},
      {L"INSTALL_ARROWUP", 64, 16},
      {L"INSTALL_BACKUP", 100, 100},
      {L"LIGHTPOINT", 24, 8},
      {L"POPDLG_BTN_CLOSE", 160, 40},
      {L"POPLOG", 100, 100},
      {L"POP_LOGO", 20, 20},
      {L"PROGRESS", 256, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name, row.name + wcslen(row.name)));
    // Resource names are found without regard to case.
    std::wstring lower(row.name);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
    const CGdiBitmap* image = GetGDIResource()->LoadImage(lower, platform::kResourceTypeSkinImage);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), row.width);
    EXPECT_EQ(image->height(), row.height);
  }
}

// A 100 x 100 frame whose 10-pixel corners carry a one-pixel checker pattern: any scaling of a
// corner would blur the pattern, any shift would move it.
TEST(GdiResourceTest, NineGridKeepsCornersUnscaledAndStretchesTheMiddle) {
  auto source = MakeBitmap(100, 100, [](int x, int y) -> std::uint32_t {
    const bool corner = (x < 10 || x >= 90) && (y < 10 || y >= 90);
    if (corner) {
      return ((x + y) % 2) ? 0xFFFF0000u : 0xFF0000FFu;  // red / blue checker
    }
    if (x < 10 || x >= 90 || y < 10 || y >= 90) {
      return 0xFF00FF00u;  // edges green
    }
    return 0xFFFFFF00u;  // centre yellow
  });
  Canvas canvas(652, 412);
  GetGDIResource()->DrawNineGrid(canvas.cr(), source.get(), UiRect{0, 0, 652, 412}, UiRect{0, 0, 100, 100},
                                 255, UiRect{10, 10, 10, 10});
  const struct {
    int dx, dy, sx, sy;
  } corners[] = {{0, 0, 0, 0}, {642, 0, 90, 0}, {0, 402, 0, 90}, {642, 402, 90, 90}};
  for (const auto& c : corners) {
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool red = ((c.sx + x + c.sy + y) % 2) != 0;
        ASSERT_EQ(canvas.Pixel(c.dx + x, c.dy + y), red ? 0xFFFF0000u : 0xFF0000FFu)
            << "corner at " << c.dx << "," << c.dy << " pixel " << x << "," << y;
      }
    }
  }
  // Edges right next to the corners, and the 632 x 392 middle.
  EXPECT_EQ(canvas.Pixel(10, 0), 0xFF00FF00u);
  EXPECT_EQ(canvas.Pixel(641, 411), 0xFF00FF00u);
  EXPECT_EQ(canvas.Pixel(0, 10), 0xFF00FF00u);
  EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFF00u);
  EXPECT_EQ(canvas.Pixel(641, 401), 0xFFFFFF00u);
  EXPECT_EQ(canvas.Pixel(326, 206), 0xFFFFFF00u);
}

TEST(GdiResourceTest, KeyedCopyLeavesMagentaTransparentAndAlphaBlendKeepsPerPixelAlpha) {
  // Left half magenta, right half red at half opacity.
  auto source = MakeBitmap(4, 2, [](int x, int) { return x < 2 ? 0xFFFF00FFu : 0x80FF0000u; });
  Canvas keyed(4, 2);
  cairo_set_source_rgb(keyed.cr(), 0, 1, 0);
  cairo_paint(keyed.cr());
  GetGDIResource()->DrawImage(keyed.cr(), source.get(), 0, 0, 4, 2, CGDIResource::kModeColorKey, 255);
  EXPECT_EQ(keyed.Pixel(0, 0), 0xFF00FF00u);  // the ground shows through the key colour
  EXPECT_EQ(keyed.Pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(keyed.Pixel(3, 0), 0xFFFF0000u);  // the keyed copy ignores the image's alpha

  Canvas blended(4, 2);
  GetGDIResource()->DrawImage(blended.cr(), source.get(), 0, 0, 4, 2, CGDIResource::kModeAlphaBlend, 255);
  EXPECT_EQ(blended.Pixel(0, 0), 0xFFFF00FFu);  // magenta is an ordinary colour when blending
  EXPECT_EQ(blended.Pixel(3, 1) >> 24, 0x80u);
  // A constant alpha scales the per-pixel alpha.
  Canvas faded(4, 2);
  GetGDIResource()->DrawImage(faded.cr(), source.get(), 0, 0, 4, 2, CGDIResource::kModeAlphaBlend, 128);
  EXPECT_NEAR(static_cast<int>(faded.Pixel(0, 0) >> 24), 128, 1);
}

TEST(GdiResourceTest, PlusColourHasAlpha254) {
  EXPECT_EQ(ToPlusArgb(CWindowCtlStyle::ParseColour("255,255,255")), 0xFEFFFFFFu);
  EXPECT_EQ(ToPlusArgb(MakeColorRef(15, 25, 68)), 0xFE0F1944u);
  Canvas canvas(20, 20);
  GetGDIResource()->DrawRectanglePlus(canvas.cr(), UiRect{0, 0, 20, 20}, MakeColorRef(255, 0, 0),
                                      MakeColorRef(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(10, 10) >> 24, 254u);
  EXPECT_EQ(canvas.Pixel(10, 10) & 0xFF, 254u);         // blue, premultiplied by 254/255
  EXPECT_EQ((canvas.Pixel(0, 10) >> 16) & 0xFF, 254u);  // the 1-pixel red border
  // The native rectangle is opaque.
  Canvas native(20, 20);
  GetGDIResource()->DrawRectangle(native.cr(), UiRect{0, 0, 20, 20}, 0, MakeColorRef(0, 0, 255));
  EXPECT_EQ(native.Pixel(10, 10), 0xFF0000FFu);
}

TEST(GdiResourceTest, RoundRectPlusHasRadiusEightCorners) {
  Canvas canvas(100, 40);
  GetGDIResource()->DrawRoundRectPlus(canvas.cr(), UiRect{0, 0, 100, 40}, 0x00FFFFFF, 0x00FFFFFF);
  EXPECT_EQ(canvas.Pixel(0, 0), kTransparent);  // outside the arc
  EXPECT_EQ(canvas.Pixel(1, 1), kTransparent);
  EXPECT_GE(canvas.Pixel(50, 0) >> 24, 254u);   // straight edge (outline over fill)
  EXPECT_EQ(canvas.Pixel(50, 20) >> 24, 254u);  // the fill itself
  EXPECT_EQ(canvas.Pixel(8, 8) >> 24, 254u);    // inside the arc's centre
}

TEST(GdiResourceTest, TextPlusCentresOneLineAndEndsAnOverlongOneWithAnEllipsis) {
  CGDIResource* gdi = GetGDIResource();
  const UiRect box{0, 0, 200, 40};
  Canvas centred(200, 40);
  gdi->DrawTextPlus(centred.cr(), L"Install", box, nullptr, 0x00FFFFFF, 0x8025);
  const Ink ink = InkOf(centred, kTransparent);
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR(ink.left, 199 - ink.right, 3) << "horizontal centre";
  EXPECT_NEAR(ink.top, 39 - ink.bottom, 4) << "vertical centre";

  // Far alignment ends near the right edge; near alignment starts at the left edge.
  Canvas right(200, 40);
  gdi->DrawTextPlus(right.cr(), L"Install", box, nullptr, 0x00FFFFFF, 0x26);
  EXPECT_GE(InkOf(right, kTransparent).right, 195);
  Canvas left(200, 40);
  gdi->DrawTextPlus(left.cr(), L"Install", box, nullptr, 0x00FFFFFF, 0x24);
  EXPECT_LE(InkOf(left, kTransparent).left, 3);

  // An over-long line: with the ellipsis bit its end is "…", so the picture differs from the
  // same text cut off at the box edge; both stay inside the box.
  const std::wstring long_text = L"Downloading the package from the server, please wait a moment";
  Canvas with(200, 40), without(200, 40);
  gdi->DrawTextPlus(with.cr(), long_text, box, nullptr, 0x00FFFFFF, 0x8024);
  gdi->DrawTextPlus(without.cr(), long_text, box, nullptr, 0x00FFFFFF, 0x24);
  int differing = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 150; x < 200; ++x) {
      differing += with.Pixel(x, y) != without.Pixel(x, y);
    }
  }
  EXPECT_GT(differing, 10);
  // A text that fits is drawn the same with and without the bit: the ellipsis only replaces what
  // does not fit.
  Canvas fits_with(200, 40), fits_without(200, 40);
  gdi->DrawTextPlus(fits_with.cr(), L"Install", box, nullptr, 0x00FFFFFF, 0x8024);
  gdi->DrawTextPlus(fits_without.cr(), L"Install", box, nullptr, 0x00FFFFFF, 0x24);
  EXPECT_EQ(fits_with.CountDiffering(0, 0, 200, 40, 0), fits_without.CountDiffering(0, 0, 200, 40, 0));
}

TEST(GdiResourceTest, NativeTextPlacesVerticallyOnlyOnSingleLines) {
  CGDIResource* gdi = GetGDIResource();
  Canvas single(200, 60), multi(200, 60);
  gdi->DrawTextGdi(single.cr(), L"Text", UiRect{0, 0, 200, 60}, nullptr, 0, 0x24);
  gdi->DrawTextGdi(multi.cr(), L"Text", UiRect{0, 0, 200, 60}, nullptr, 0, 0x04);
  EXPECT_GT(InkOf(single, kTransparent).top, 15);
  EXPECT_LT(InkOf(multi, kTransparent).top, 10);
  // The native text is opaque.
  std::uint32_t max_alpha = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      max_alpha = std::max(max_alpha, single.Pixel(x, y) >> 24);
    }
  }
  EXPECT_EQ(max_alpha, 255u);
}

TEST(GdiResourceTest, TextInEveryLanguageOfTheInstallerRenders) {
  const struct {
    const char* language;
    std::wstring text;
  } rows[] = {
      {"Chinese (simplified)", L"立即安装"},
      {"Chinese (traditional)", L"立即安裝"},
      {"Japanese", L"今すぐインストール"},
      {"Korean", L"지금 설치"},
      {"Thai", L"ติดตั้งทันที"},
      {"Vietnamese", L"Cài đặt ngay"},
      {"Russian", L"Установить"},
      {"Indonesian", L"Instal Sekarang"},
  };
  CGDIResource* gdi = GetGDIResource();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.language);
    for (const CGdiFont* font : {gdi->DefaultFont(), gdi->TitleFont(), gdi->SmallFont()}) {
      Canvas canvas(300, 40);
      gdi->DrawTextPlus(canvas.cr(), row.text, UiRect{0, 0, 300, 40}, font, 0x00FFFFFF, 0x24);
      EXPECT_GT(canvas.CountDiffering(0, 0, 300, 40, kTransparent), 40);
      EXPECT_EQ(gdi->MissingGlyphs(font, row.text), 0);  // no boxes in place of letters
    }
  }
  // The check above would notice boxes: a private-use character has no face.
  EXPECT_GT(gdi->MissingGlyphs(gdi->DefaultFont(), L"\U000F0000"), 0);
  // Chinese resolves to an installed CJK face through the YaHei alias.
  const std::string family = gdi->ResolvedFamily(gdi->DefaultFont(), L"中文");
  EXPECT_NE(family.find("CJK"), std::string::npos) << family;
}

TEST(GdiResourceTest, FontTableFollowsSystemVersionAndLanguage) {
  struct Row {
    const char* name;
    int os_code;
    int language;
    const wchar_t* title_face;
    int title_height;
    const wchar_t* default_face;
    int default_height;
    int small_weight;
    const wchar_t* small_face;
    int small_height;
  };
  const Row rows[] = {
      {"Chinese Windows 10", 12, 2052, L"微软雅黑", 20, L"Microsoft YaHei", 18, 400, L"微软雅黑", 16},
      {"English Windows 10", 12, 0x0409, L"Tahoma", 16, L"Microsoft YaHei", 18, 700, L"Tahoma", 10},
      {"Chinese XP", -999, 2052, L"Tahoma", 16, L"Tahoma", 13, 400, L"Tahoma", 10},
      {"undetermined version", -1000, 0x0409, L"Tahoma", 16, L"Tahoma", 13, 700, L"Tahoma", 10},
      {"Vista", 7, 0x0409, L"Tahoma", 16, L"Microsoft YaHei", 18, 700, L"Tahoma", 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CGDIResource::SetSystemFactsSource([&] { return CGDIResource::SystemFacts{row.os_code, row.language}; });
    CGDIResource gdi;
    const CGdiFont* title = gdi.TitleFont();
    EXPECT_EQ(title->face(), row.title_face);
    EXPECT_EQ(title->height(), row.title_height);
    EXPECT_EQ(title->weight(), 700);
    EXPECT_EQ(gdi.DefaultFont()->face(), row.default_face);
    EXPECT_EQ(gdi.DefaultFont()->height(), row.default_height);
    EXPECT_EQ(gdi.SmallFont()->weight(), row.small_weight);
    EXPECT_EQ(gdi.SmallFont()->face(), row.small_face);
    EXPECT_EQ(gdi.SmallFont()->height(), row.small_height);
    EXPECT_TRUE(gdi.UnderlineFont()->underline());
    // Created once: the same handle afterwards, even when the facts change.
    CGDIResource::SetSystemFactsSource([] { return CGDIResource::SystemFacts{12, 2052}; });
    EXPECT_EQ(gdi.TitleFont(), title);
  }
  CGDIResource::SetSystemFactsSource([] { return CGDIResource::SystemFacts{12, 0x0409}; });
}

}  // namespace
