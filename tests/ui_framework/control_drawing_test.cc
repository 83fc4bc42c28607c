// What controls paint: the progress bar's fill and percentage, the button background rules
// (scaled strip, nine-grid with default corners, colour fallback), text placement of statics,
// check box frames, panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resource.h"
#include "platform/ui/window_api.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/gif_anim.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/panel_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/ui_test_support.h"

namespace {

using ui_test::Canvas;

// Builds a control of type T from an XML snippet. The snippet is parsed into a layout document,
// the control is created with no owner window and the given layered flag, and its attributes are
// read from the document's root element.
template <class T>
std::unique_ptr<T> Parse(const char* xml, bool layered = true) {
  CLayoutDocument doc;
  doc.LoadFromText(xml);
  auto control = std::make_unique<T>(nullptr, layered);
  control->ParseXml(doc.Root());
  return control;
}

// Scans columns from left to right and returns the first x whose rows from top up to bottom
// (exclusive) hold any non-zero pixel, or -1 if the band is blank. An untouched canvas pixel reads
// as 0, which the hidden-control checks below rely on.
int InkLeft(const Canvas& c, int top, int bottom) {
  for (int x = 0; x < c.width(); ++x) {
    for (int y = top; y < bottom; ++y) {
      if (c.Pixel(x, y) != 0)
        return x;
    }
  }
  return -1;
}
// Mirror of InkLeft: scans from the right edge and returns the last inked column in the band, or
// -1.
int InkRight(const Canvas& c, int top, int bottom) {
  for (int x = c.width() - 1; x >= 0; --x) {
    for (int y = top; y < bottom; ++y) {
      if (c.Pixel(x, y) != 0)
        return x;
    }
  }
  return -1;
}

TEST(ProgressDrawingTest, FillLengthAndPercentage) {
  // Each row pairs a fraction with the expected fill length on the 607-pixel track and the
  // expected label. The lengths show truncation, not rounding: 0.5 × 607 = 303.5 gives 303 and 0.4
  // × 607 = 242.8 gives 242.
  const struct {
    float fraction;
    int fill;
    const wchar_t* text;
  } rows[] = {
      {0.0f, 0, L"0.0%"}, {0.5f, 303, L"50.0%"}, {1.0f, 607, L"100.0%"}, {0.8f * 0.5f, 242, L"40.0%"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fraction);
    // A fresh bar is parsed for each row, so an earlier row's SetProgress cannot carry into the
    // next.
    auto bar = Parse<CProgressCtl>(R"(<progress left="0" top="0" width="607" height="8" progress="PROGRESS"
                                        progress_width="607"/>)");
    bar->SetProgress(row.fraction);
    EXPECT_EQ(bar->FillWidth(), row.fill);
    EXPECT_EQ(bar->PercentText(), row.text);
    // The percentage box is the same for every fraction. It spans x 595 to 650, around the track's
    // end at 607, and y 20 to 44, below the 8-pixel bar.
    EXPECT_EQ(bar->PercentBox(), (UiRect{595, 20, 650, 44}));

    // The second canvas receives the same bar redrawn at 0, so each column can be compared with
    // the bare track.
    Canvas canvas(660, 48), empty(660, 48);
    bar->Draw(canvas.cr());
    bar->SetProgress(0.0f);
    bar->Draw(empty.cr());
    // The fill image ends exactly at the fill length; the bare track shows after it.
    if (row.fill > 0) {
      // The last filled column must differ from the bare track, which shows that the fill really
      // reaches column fill - 1.
      EXPECT_NE(canvas.Pixel(row.fill - 1, 4), empty.Pixel(row.fill - 1, 4));
    }
    // ASSERT stops the row at the first differing column instead of reporting one failure per
    // column up to 607.
    for (int x = row.fill; x < 607; ++x) {
      ASSERT_EQ(canvas.Pixel(x, 4), empty.Pixel(x, 4)) << x;
    }
    // The percentage is drawn in white below the bar's end.
    EXPECT_GT(canvas.CountDiffering(595, 20, 650, 44, 0), 20);
  }
}

TEST(ProgressDrawingTest, WithoutImagesTheBarFillsInItsColours) {
  // Passing false makes the control non-layered, and with no progress image attribute the bar is
  // painted from its colours.
  auto bar = Parse<CProgressCtl>(
      R"(<progress left="10" top="0" width="200" height="8" progress_width="100"/>)", false);
  // Worked positions: the control starts at x 10 and the track is 100 wide, so 0.25 fills x 10 to
  // 35 and the background runs on to 110. x 150 lies beyond the track but still inside the
  // 200-wide control.
  bar->SetProgress(0.25f);
  Canvas canvas(260, 48);
  bar->Draw(canvas.cr());
  EXPECT_EQ(canvas.Pixel(20, 4), 0xFF90C526u);  // fill colour 0x0026C590 as ARGB
  EXPECT_EQ(canvas.Pixel(60, 4), 0xFF35353Du);  // background colour 0x003D3535
  EXPECT_EQ(canvas.Pixel(150, 4), 0u);          // the track is "progress_width" long, not the control
}

TEST(ButtonDrawingTest, StripScaledOrNineGriddedByFrameSize) {
  // Four 320 x 40 frames on a 304 x 40 button: scaled down, corners untouched.
  auto install =
      Parse<CButtonCtl>(R"(<button left="0" top="0" width="304" height="40" image="DLG_BTN_INSTALL"/>)");
  // The canvas matches the button's size, so the whole frame is drawn scaled into it.
  Canvas a(304, 40);
  install->Draw(a.cr());
  // An empty corners rectangle marks the scaled path: no nine-grid margins are kept.
  EXPECT_EQ(install->corners(), UiRect{});
  // The centre pixel only has to carry some ink, because scaling changes the exact colours.
  EXPECT_NE(a.Pixel(152, 20), 0u);
  // Four 96 x 32 frames on a 112 x 32 button: a nine-grid with the default corners 3, 6, 3, 6.
  auto normal =
      Parse<CButtonCtl>(R"(<button left="0" top="0" width="112" height="32" image="DLG_BTN_NORMAL"/>)");
  Canvas b(112, 32);
  normal->Draw(b.cr());
  // The margins checked below are 3 columns on each side and 6 rows at the top.
  EXPECT_EQ(normal->corners(), (UiRect{3, 6, 3, 6}));
  // The corner columns are copied unscaled: the frame's top-left pixel sits at the button's.
  Canvas source(96, 32);
  // The reference draws the strip's first 96 x 32 frame at its own size, so it can be compared
  // with the button pixel by pixel.
  const CGdiBitmap* strip = GetGDIResource()->LoadImage(L"DLG_BTN_NORMAL", platform::kResourceTypeSkinImage);
  GetGDIResource()->DrawImagePart(source.cr(), strip, UiRect{0, 0, 96, 32}, UiRect{0, 0, 96, 32},
                                  CGDIResource::kModeAlphaBlend);
  // Only the top corners are compared. A right-hand column x is mirrored as 111 - x on the
  // 112-wide button and as 95 - x in the 96-wide frame.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(b.Pixel(x, y), source.Pixel(x, y));
      EXPECT_EQ(b.Pixel(111 - x, y), source.Pixel(95 - x, y));
    }
  }
}

TEST(ButtonDrawingTest, StatesPickTheirFrameAndColourFallbackIsARoundedRectangle) {
  auto button =
      Parse<CButtonCtl>(R"(<button left="0" top="0" width="320" height="40" image="DLG_BTN_INSTALL"/>)");
  const CGdiBitmap* strip = GetGDIResource()->LoadImage(L"DLG_BTN_INSTALL", platform::kResourceTypeSkinImage);
  // The four states map to frames as computed below. States 1 and 2 take frames 2 and 1, so the
  // strip's order differs from the state order.
  for (int state : {0, 1, 2, 3}) {
    SCOPED_TRACE(state);
    button->SetState(state);
    Canvas drawn(320, 40), frame(320, 40);
    button->Draw(drawn.cr());
    // The frames lie side by side, and index × 320 gives the source x. State 2 uses the second
    // frame and state 1 the third.
    const int index = state == 0 ? 0 : state == 2 ? 1 : state == 1 ? 2 : 3;
    GetGDIResource()->DrawImagePart(frame.cr(), strip, UiRect{0, 0, 320, 40},
                                    UiRect::FromXywh(index * 320, 0, 320, 40), CGDIResource::kModeAlphaBlend);
    // The button is exactly one frame wide, so its centre pixel must match the chosen frame's
    // unscaled centre.
    EXPECT_EQ(drawn.Pixel(160, 20), frame.Pixel(160, 20));
  }

  // Without an image the button paints its state's brush and border colours: red border and blue
  // fill for normal, green for both in hover.
  auto plain = Parse<CButtonCtl>(R"(<button left="0" top="0" width="100" height="40" bgnormalborder="255,0,0"
                                      bgnormalbrush="0,0,255" bghoverbrush="0,255,0" bghoverborder="0,255,0"/>)");
  Canvas normal(100, 40);
  plain->Draw(normal.cr());
  // The fill is drawn at alpha 254, so each full channel of 255 becomes 254 once premultiplied.
  EXPECT_EQ(normal.Pixel(50, 20), 0xFE0000FEu);          // blue fill at alpha 254
  EXPECT_EQ(normal.Pixel(0, 0), 0u);                     // rounded corner
  EXPECT_EQ((normal.Pixel(50, 0) >> 16) & 0xFF, 0xFEu);  // red border
  plain->SetState(CButtonCtl::kStateHover);
  Canvas hover(100, 40);
  plain->Draw(hover.cr());
  EXPECT_EQ(hover.Pixel(50, 20), 0xFE00FE00u);
  // Selected and then set back to normal, the button draws the selected border.
  plain->Select();
  plain->SetState(CButtonCtl::kStateNormal);
  Canvas selected(100, 40);
  plain->Draw(selected.cr());
  const std::uint32_t border = selected.Pixel(50, 0);  // the selected border is pure red
  EXPECT_EQ((border >> 16) & 0xFF, 0xFEu);
  // The border's blue byte stays under 8, so the blue fill does not show through the border at
  // this pixel.
  EXPECT_LT(border & 0xFF, 8u);
}

TEST(StaticDrawingTest, TextAlignmentIconAndHiding) {
  auto right = Parse<CStaticCtl>(R"(<static left="0" top="0" width="300" height="40" title="Corvane"
                                      color="255,255,255" textAlignment="Right"/>)");
  auto plain = Parse<CStaticCtl>(R"(<static left="0" top="0" width="300" height="40" title="Corvane"
                                      color="255,255,255"/>)");
  Canvas r(300, 40), p(300, 40);
  right->Draw(r.cr());
  plain->Draw(p.cr());
  // With right alignment the ink ends within 6 pixels of the 300-wide control's right edge and
  // starts in its right half. The default alignment starts within 3 pixels of the left edge.
  EXPECT_GE(InkRight(r, 0, 40), 294);
  EXPECT_GT(InkLeft(r, 0, 40), 150);
  EXPECT_LE(InkLeft(p, 0, 40), 3);
  // Vertically centred: as much room above the ink as below it.
  int top = -1, bottom = -1;
  // top becomes the first row from the top that has any ink. The outer condition ends the scan,
  // because break only leaves the inner loop.
  for (int y = 0; y < 40 && top < 0; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (p.Pixel(x, y)) {
        top = y;
        break;
      }
    }
  }
  // The same scan from the bottom gives bottom. The room below the ink is then 39 - bottom, and up
  // to 5 pixels of difference from the room above is allowed.
  for (int y = 39; y >= 0 && bottom < 0; --y) {
    for (int x = 0; x < 300; ++x) {
      if (p.Pixel(x, y)) {
        bottom = y;
        break;
      }
    }
  }
  EXPECT_NEAR(top, 39 - bottom, 5);

  // With an icon the text starts 2 pixels right of it.
  auto with_icon = Parse<CStaticCtl>(R"(<static left="0" top="0" width="300" height="40" title="|||"
                                          color="255,255,255" icon="POP_LOGO" textAlignment="LeftTop"/>)");
  Canvas i(300, 40);
  with_icon->Draw(i.cr());
  int text_left = -1;
  // The scan starts at x 20, past the icon, so the first ink it finds is taken as the text, which
  // must begin between x 22 and 25.
  for (int x = 20; x < 300 && text_left < 0; ++x) {
    for (int y = 0; y < 40; ++y) {
      if (i.Pixel(x, y)) {
        text_left = x;
        break;
      }
    }
  }
  EXPECT_GE(text_left, 22);
  EXPECT_LE(text_left, 25);

  // A hidden control draws nothing at all: every pixel of the canvas stays 0.
  plain->Show(false);
  Canvas hidden(300, 40);
  plain->Draw(hidden.cr());
  EXPECT_EQ(hidden.CountDiffering(0, 0, 300, 40, 0), 0);
}

TEST(CheckBoxDrawingTest, UncheckedHoverAndCheckedFrames) {
  const CGdiBitmap* strip = GetGDIResource()->LoadImage(L"CHECKBOX", platform::kResourceTypeSkinImage);
  ASSERT_NE(strip, nullptr);
  // The box is built directly rather than parsed, so it has no image attribute, yet its drawing
  // must match frames of the CHECKBOX strip.
  CCheckBoxCtl box(nullptr, true);
  box.SetRect(0, 0, 100, 20);
  const struct {
    bool checked;
    bool hover;
    int frame;
  } rows[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frame);
    box.SetCheck(row.checked);
    if (row.hover) {
      // A move to (5, 5), inside the box's rectangle, puts the box in hover.
      box.MouseMove(0, 5, 5);
    }
    Canvas drawn(100, 20), frame(16, 16);
    box.Draw(drawn.cr());
    GetGDIResource()->DrawImagePart(frame.cr(), strip, UiRect{0, 0, 16, 16},
                                    UiRect::FromXywh(row.frame * 16, 0, 16, 16),
                                    CGDIResource::kModeAlphaBlend);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The frame is drawn at x 0 and 2 rows down, which centres its 16 rows in the 20-high box:
        // (20 - 16) / 2 = 2.
        ASSERT_EQ(drawn.Pixel(x, y + 2), frame.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(PanelDrawingTest, ABorderedPanelPaintsItsBackColourBehindItsChildren) {
  auto panel = Parse<CPanelCtl>(R"(<panel left="10" top="10" width="100" height="60" border="1"
      backcolor="15,25,68" bordercolor="35,49,106"><static left="0" top="0" width="100" height="60"
      title="X" color="255,255,255" textAlignment="Center"/></panel>)");
  Canvas canvas(120, 80);
  panel->Draw(canvas.cr());
  // (60, 50) lies inside the panel, which covers x 10 to 110 and y 10 to 70, and below the centred
  // text of the child.
  EXPECT_EQ(canvas.Pixel(60, 50), 0xFE0F1943u);       // 15,25,68 at alpha 254 (premultiplied)
  // x 10 is the panel's left edge, where the 1-pixel border lies. The tolerance of 2 per channel
  // covers the border being blended over the fill.
  const std::uint32_t border = canvas.Pixel(10, 40);  // the border 35,49,106 laid over the fill
  EXPECT_NEAR(static_cast<int>((border >> 16) & 0xFF), 35, 2);
  EXPECT_NEAR(static_cast<int>((border >> 8) & 0xFF), 49, 2);
  EXPECT_NEAR(static_cast<int>(border & 0xFF), 106, 2);
  // (5, 5) lies outside the panel, so nothing is painted there.
  EXPECT_EQ(canvas.Pixel(5, 5), 0u);
  EXPECT_GT(canvas.CountDiffering(50, 10, 70, 40, 0xFE0F1844u), 5);  // the child's text
  // Without the border flag a layered panel paints no rectangle.
  auto bare = Parse<CPanelCtl>(R"(<panel left="0" top="0" width="100" height="60" backcolor="15,25,68"/>)");
  Canvas empty(120, 80);
  bare->Draw(empty.cr());
  EXPECT_EQ(empty.CountDiffering(0, 0, 120, 80, 0), 0);
}

// A two-frame GIF: red for 20 hundredths of a second, then blue for 50.
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x21,
    0xf9, 0x04, 0x00, 0x32, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,
    0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00, 0x3b};

TEST(GifAnimTest, PlaysTheFramesOnTimer101AtTheFirstFramesDelay) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "corvane-uifw-two-frames.gif";
  {
    // The inner scope closes the stream, so the file is complete before the control loads it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof(kTwoFrameGif));
  }
  // The translator maps the one skin path to the temp file and every other path to one that
  // doesn't exist, so the first SetGifPath below must fail to load.
  CGDIResource::SetPathTranslator([&](const std::wstring& path) {
    return path == L"C:\\skin\\anim.gif" ? file.string() : std::string("/nonexistent");
  });
  ui_test::RecordingHost host;
  CGifAnim anim(host.hwnd(), true);
  anim.SetRect(0, 0, 4, 4);
  anim.SetGifPath(L"C:\\skin\\missing.gif");
  // A path that fails to load leaves no frames, and StartAnimation returns false.
  EXPECT_FALSE(anim.StartAnimation());
  EXPECT_EQ(anim.frame_count(), 0u);

  anim.SetGifPath(L"C:\\skin\\anim.gif");
  ASSERT_TRUE(anim.StartAnimation());
  EXPECT_EQ(anim.frame_count(), 2u);
  EXPECT_EQ(anim.frame_delays(), (std::vector<int>{20, 50}));
  // The timer interval is the first frame's delay in milliseconds: 20 hundredths × 10 = 200. The
  // second frame's delay of 50 does not change it.
  EXPECT_EQ(anim.interval_ms(), 200);
  const std::uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
  // Draws the current frame into a 4 x 4 canvas and reads one pixel, which is enough to tell red
  // from blue.
  auto shown = [&] {
    Canvas canvas(4, 4);
    anim.Draw(canvas.cr());
    return canvas.Pixel(2, 2);
  };
  EXPECT_EQ(shown(), red);
  // OnTimer ignores any id other than kTimerId.
  anim.OnTimer(7);  // another timer: no step
  EXPECT_EQ(anim.current_frame(), 0u);
  anim.OnTimer(CGifAnim::kTimerId);
  EXPECT_EQ(shown(), blue);
  anim.OnTimer(CGifAnim::kTimerId);
  EXPECT_EQ(anim.current_frame(), 0u);  // wraps after the last frame
  EXPECT_EQ(shown(), red);
  anim.StopAnimation();
  EXPECT_EQ(anim.frame_count(), 0u);
  // KillTimer fails because StopAnimation has already removed kTimerId from the host window.
  EXPECT_FALSE(platform::KillTimer(host.hwnd(), CGifAnim::kTimerId));  // the timer is gone
  // The translator is a static setting, so it is cleared before other tests run.
  CGDIResource::SetPathTranslator(nullptr);
  std::filesystem::remove(file);
}

// A GIF of `frames` 4 x 4 frames on a logical screen of side x side pixels: every decoded frame is
// a picture of the whole screen.
std::vector<unsigned char> ManyFrameGif(int side, int frames) {
  std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a'};
  // Width and height are written as two bytes each, low byte first, so a side of 8192 becomes 0x00
  // then 0x20.
  for (int v : {side, side}) {
    gif.push_back(static_cast<unsigned char>(v & 0xFF));
    gif.push_back(static_cast<unsigned char>(v >> 8));
  }
  gif.insert(gif.end(), {0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00});
  // Every frame block holds the same 4 x 4 image. Only the screen size varies, and it sets how
  // large each decoded frame is.
  for (int i = 0; i < frames; ++i) {
    gif.insert(gif.end(), {0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
                           0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x09, 0x05, 0x00});
  }
  gif.push_back(0x3b);
  return gif;
}

// The decoded frames of one GIF are capped in number times size (64 MiB): a small animation keeps
// all its frames, a large one is cut off, one whose single frame is too large is refused.
TEST(GifAnimTest, DecodedFramesAreCappedInNumberTimesSize) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "corvane-uifw-many-frames.gif";
  // Every path resolves to the one temp file. It is rewritten with trunc for each row, so a
  // shorter GIF leaves no tail of a longer one behind.
  CGDIResource::SetPathTranslator([&](const std::wstring&) { return file.string(); });
  const struct {
    int side, frames;
    size_t decoded;
  } rows[] = {{16, 12, 12}, {2048, 12, 4}, {8192, 2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.side);
    {
      const std::vector<unsigned char> gif = ManyFrameGif(row.side, row.frames);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    }
    ui_test::RecordingHost host;
    CGifAnim anim(host.hwnd(), true);
    anim.SetRect(0, 0, 4, 4);
    anim.SetGifPath(L"C:\\skin\\large.gif");
    // StartAnimation succeeds exactly when at least one frame is kept.
    EXPECT_EQ(anim.StartAnimation(), row.decoded > 0);
    EXPECT_EQ(anim.frame_count(), row.decoded);
    anim.StopAnimation();
  }
  CGDIResource::SetPathTranslator(nullptr);
  std::filesystem::remove(file);
}

}  // namespace
