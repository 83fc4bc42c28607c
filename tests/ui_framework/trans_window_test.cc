// The skinned window base on the headless window layer: creation from a layout (and its
// failures), the non-client hit test, the layered composition and its opacity, the region, the
// paint path of a display that is not 32 bits per pixel, coalesced repaints, notifications of
// controls that are gone, the caption drag, and the modal run on the UI loop.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/task.h"
#include "platform/system_info.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/message_pump_for_ui.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/trans_window.h"
#include "ui_framework/trans_window_ex.h"
#include "ui_framework/ui_messages.h"
#include "ui_framework/ui_test_support.h"
#include "window/window_test_support.h"

namespace {

using platform::HWND;
using platform::POINT;
using platform::RECT;
using window_test::PumpUntil;

// The English prompt layout: 492 x 244, caption band 41, close button 40 x 40 anchored 41 from
// the right edge (x 451..491, y 1..41), rounded top corners, centred.
constexpr wchar_t kPopupLayout[] = L"ENGUICANNOTDOWN";

platform::RECT RectOf(HWND hwnd) {
  platform::RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  return rect;
}

// The alpha of one pixel of what the window shows (its constant alpha applied).
int ShownAlpha(HWND hwnd, int x, int y) {
  const std::string path = ui_test::ArtifactDir() + "/trans_window_alpha_probe.png";
  if (!platform::SaveWindowPng(hwnd, path)) {
    return -1;
  }
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  cairo_surface_flush(png);
  const auto* row =
      cairo_image_surface_get_data(png) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(png);
  const int alpha = static_cast<int>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
  cairo_surface_destroy(png);
  return alpha;
}

class TransWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    popup_.reset();
    window_test::PumpPending();
  }
  HWND MakePopup() {
    popup_ = std::make_unique<CTransWindow>();
    const HWND hwnd = popup_->CreateFromLayout(nullptr, kPopupLayout);
    EXPECT_NE(hwnd, nullptr) << popup_->creation_error();
    window_test::PumpPending();
    return hwnd;
  }
  std::unique_ptr<CTransWindow> popup_;
};

TEST_F(TransWindowTest, CreationPlacesRightAnchoredControlsAndSetsWindowFacts) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  // The size message of creation anchored the close button to the right edge.
  EXPECT_EQ(popup_->FindControl(L"id_btn_close")->GetRect().left, 492 - 41);
  // Centred on the work area, with the tip width, the program icon and the title as window text.
  const RECT work = platform::GetWorkArea();
  const RECT rect = RectOf(hwnd);
  EXPECT_EQ(rect.left, work.left + (work.width() - 492) / 2);
  EXPECT_EQ(rect.top, work.top + (work.height() - 244) / 2);
  EXPECT_EQ(platform::ShownToolTipMaxWidth(hwnd), CTransWindow::kMaxTipWidth);
  EXPECT_EQ(platform::WindowIconSize(hwnd), (platform::SIZE{32, 32}));
  EXPECT_TRUE(popup_->layered_painting());
  EXPECT_EQ(platform::GetWindowLongPtr(hwnd, platform::GWL_EXSTYLE) & platform::WS_EX_LAYERED,
            static_cast<platform::LONG_PTR>(platform::WS_EX_LAYERED));
}

TEST_F(TransWindowTest, CreationFailsWithoutAWindowLayout) {
  const struct {
    const wchar_t* resource;
    const char* error;
  } rows[] = {
      {L"NOSUCHLAYOUT", "no layout resource"},
      {L"CUSTOM_SETTING", "not <window>"},  // an XML resource rooted elsewhere
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.error);
    CTransWindow window;
    EXPECT_EQ(window.CreateFromLayout(nullptr, row.resource), nullptr);
    EXPECT_NE(window.creation_error().find(row.error), std::string::npos) << window.creation_error();
    EXPECT_FALSE(window.IsWindow());
    EXPECT_EQ(window.controls().size(), 0u);
    EXPECT_EQ(window.DoModal(), 0);  // nothing to run
  }
}

TEST_F(TransWindowTest, HitTestTable) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  const RECT r = RectOf(hwnd);
  const struct {
    const char* where;
    int x, y;
    platform::LRESULT expected;
  } rows[] = {
      {"caption band, away from controls", 420, 20, platform::HTCAPTION},
      {"top 4 pixels", 420, 0, platform::HTCLIENT},
      {"title text in the band (a control)", 200, 20, platform::HTCLIENT},
      {"4th pixel row", 420, 4, platform::HTCLIENT},
      {"first row that drags", 420, 5, platform::HTCAPTION},
      {"last row of the band", 420, 41, platform::HTCAPTION},
      {"below the band", 420, 42, platform::HTCLIENT},
      {"close button inside the band", 470, 20, platform::HTCLIENT},
      {"panel below the band", 100, 120, platform::HTCLIENT},
      {"left of the window", -10, 20, platform::HTNOWHERE},
      {"below the window", 200, 250, platform::HTNOWHERE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    EXPECT_EQ(platform::SendMessage(hwnd, platform::WM_NCHITTEST, 0,
                                    platform::MAKELPARAM(r.left + row.x, r.top + row.y)),
              row.expected);
  }
  // A hidden control no longer holds the band: its place drags.
  popup_->FindControl(L"id_btn_close")->Show(false);
  EXPECT_EQ(
      platform::SendMessage(hwnd, platform::WM_NCHITTEST, 0, platform::MAKELPARAM(r.left + 470, r.top + 20)),
      platform::HTCAPTION);
}

// A resizable window (none of the installer's is) offers 4-pixel borders below the caption band.
class ResizablePopup : public CTransWindow {
 public:
  ResizablePopup() { set_resizable(true); }
};

TEST_F(TransWindowTest, ResizableWindowHasBordersAndTheCaptionStillWins) {
  ResizablePopup popup;
  const HWND hwnd = popup.CreateFromLayout(nullptr, kPopupLayout);
  ASSERT_NE(hwnd, nullptr);
  const RECT r = RectOf(hwnd);
  const struct {
    const char* where;
    int x, y;
    platform::LRESULT expected;
  } rows[] = {
      {"top-left corner", 0, 1, platform::HTTOPLEFT},  // beside the logo, no control there
      {"caption band beats the side", 0, 20, platform::HTCAPTION},
      {"left side", 2, 120, platform::HTLEFT},
      {"right side", 490, 120, platform::HTRIGHT},
      {"bottom-left corner", 1, 242, platform::HTBOTTOMLEFT},
      {"bottom edge", 100, 242, platform::HTBOTTOM},
      {"inside", 100, 60, platform::HTCLIENT},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    EXPECT_EQ(platform::SendMessage(hwnd, platform::WM_NCHITTEST, 0,
                                    platform::MAKELPARAM(r.left + row.x, r.top + row.y)),
              row.expected);
  }
}

TEST_F(TransWindowTest, LeavingAControlForTheCaptionHidesItsTipAndRestoresTheArrow) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  platform::InjectMouseMove(hwnd, POINT{470, 20});
  ASSERT_TRUE(PumpUntil([&] { return platform::ShownToolTip(hwnd) == L"Close"; }));
  const RECT r = RectOf(hwnd);
  EXPECT_EQ(
      platform::SendMessage(hwnd, platform::WM_NCHITTEST, 0, platform::MAKELPARAM(r.left + 420, r.top + 20)),
      platform::HTCAPTION);
  EXPECT_EQ(platform::ShownToolTip(hwnd), L"");
  EXPECT_EQ(platform::GetClassCursor(hwnd), platform::LoadCursor(platform::IDC_ARROW));
}

TEST(TransWindowAlpha, PercentIsClampedThenScaled) {
  const struct {
    int percent;
    int alpha;
  } rows[] = {{-5, 255}, {0, 0}, {37, 94}, {100, 255}, {150, 255}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.percent);
    EXPECT_EQ(CTransWindow::AlphaForPercent(row.percent), row.alpha);
  }
}

TEST_F(TransWindowTest, LayeredPaintMessageComposesWithItsOpacity) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  const struct {
    platform::LPARAM percent;
    int alpha;
  } rows[] = {{37, 94}, {150, 255}, {0, 0}, {100, 255}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.percent);
    platform::PostMessage(hwnd, UM_LAYERED_PAINT, 0, row.percent);
    window_test::PumpPending();
    // The middle of the message panel is opaque as composed; only the constant alpha scales it.
    EXPECT_NEAR(ShownAlpha(hwnd, 246, 150), row.alpha, 1);
  }
}

TEST_F(TransWindowTest, RepaintRequestsWaitingTogetherComposeOnce) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  const int before = popup_->compose_count();
  // Ten controls change in one go (one task of the UI thread): ten invalidations, one composition.
  for (const wchar_t* id :
       {L"id_btn_ok", L"id_btn_cancal", L"id_btn_quit", L"id_btn_reboot", L"id_btn_later", L"id_btn_website",
        L"id_static_tip1", L"id_static_tip2", L"id_btn_close", L"id_static_remind"}) {
    CBaseElementCtl* control = popup_->FindControl(id);
    ASSERT_NE(control, nullptr);
    control->Show(!control->IsVisible());
  }
  window_test::PumpPending();
  EXPECT_EQ(popup_->compose_count(), before + 1);
}

TEST_F(TransWindowTest, RoundCornerRoundsOnlyTheTopCorners) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  const auto region = platform::GetWindowRgn(hwnd);
  ASSERT_TRUE(region.has_value());
  EXPECT_FALSE(region->Contains(0, 0));
  EXPECT_FALSE(region->Contains(491, 0));
  EXPECT_TRUE(region->Contains(246, 0));
  EXPECT_TRUE(region->Contains(0, 5));
  EXPECT_TRUE(region->Contains(0, 243));
  EXPECT_TRUE(region->Contains(491, 243));
  popup_->SetRoundRegion(false);
  EXPECT_FALSE(platform::GetWindowRgn(hwnd).has_value());
}

// A window of the main-window role (the templated form), with its own message map.
class MainLikeWindow : public CTransWindowEx<MainLikeWindow> {
 public:
  bool ProcessWindowMessage(platform::UINT msg,
                            platform::WPARAM,
                            platform::LPARAM,
                            platform::LRESULT& result) {
    if (msg == platform::WM_USER + 77) {
      result = 77;
      return true;
    }
    return false;
  }
  using CTransWindow::PresentSnapshotInto;
  using CTransWindow::TakeSnapshot;
};

TEST_F(TransWindowTest, MainWindowRoleHasNoRegionAndItsOwnMessageMap) {
  MainLikeWindow window;
  const HWND hwnd = window.CreateFromLayout(nullptr, L"ENGUIMAINWINDOW");
  ASSERT_NE(hwnd, nullptr) << window.creation_error();
  window_test::PumpPending();
  EXPECT_FALSE(platform::GetWindowRgn(hwnd).has_value());
  EXPECT_NE(platform::GetWindowLongPtr(hwnd, platform::GWL_STYLE) & CTransWindow::kMainWindowStyleBit, 0);
  EXPECT_EQ(platform::SendMessage(hwnd, platform::WM_USER + 77, 0, 0), 77);
  EXPECT_EQ(MainLikeWindow::FromHandle(hwnd), &window);
  // The right-anchored close button of the 652-pixel window sits at 606.
  ASSERT_NE(window.FindControl(L"id_close"), nullptr);
  EXPECT_EQ(window.FindControl(L"id_close")->GetRect().left, 606);
}

// The opening animation's frames: the composed surface, stretched into a smaller rectangle with
// an opacity, the rest of the window transparent.
TEST_F(TransWindowTest, SnapshotIsStretchedIntoTheAnimationsRectangle) {
  MainLikeWindow window;
  const HWND hwnd = window.CreateFromLayout(nullptr, L"ENGUIMAINWINDOW");
  ASSERT_NE(hwnd, nullptr);
  window_test::PumpPending();
  ASSERT_TRUE(window.TakeSnapshot());
  const RECT r = RectOf(hwnd);
  window.PresentSnapshotInto(RECT{r.left + 50, r.top + 50, r.right - 50, r.bottom - 50}, 35);
  EXPECT_EQ(ShownAlpha(hwnd, 20, 200), 0);
  EXPECT_NEAR(ShownAlpha(hwnd, 326, 206), CTransWindow::AlphaForPercent(35), 1);
}

TEST_F(TransWindowTest, SixteenBitDisplayPaintsOpaqueWithoutTheLayeredStyle) {
  int depth = 0;
  ASSERT_TRUE(platform::GetDisplayBitsPerPixel(&depth));
  ASSERT_TRUE(platform::ChangeDisplayBitsPerPixel(16));
  // The depth goes back whatever happens below, so that the other tests see 32 bits again.
  struct Restore {
    int depth;
    ~Restore() { platform::ChangeDisplayBitsPerPixel(depth); }
  } restore{depth};
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(popup_->layered_painting());
  EXPECT_TRUE(platform::SurfaceIsOpaque(hwnd));
  // A control's layered repaint request ends in the paint path too.
  platform::PostMessage(hwnd, UM_LAYERED_PAINT, 0, 150);
  window_test::PumpPending();
  EXPECT_TRUE(platform::SurfaceIsOpaque(hwnd));
  EXPECT_EQ(platform::GetWindowLongPtr(hwnd, platform::GWL_EXSTYLE) & platform::WS_EX_LAYERED, 0);
  EXPECT_EQ(ShownAlpha(hwnd, 1, 1), 255);  // opaque even where the frame is transparent
  popup_.reset();
}

TEST_F(TransWindowTest, ClickOfAControlNoLongerInTheWindowIsIgnored) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  int clicks = 0;
  CButtonCtl stranger(hwnd, true);
  stranger.OnClick(CBaseElementCtl::PlainCallback([&] { ++clicks; }));
  CBaseElementCtl* ok = popup_->FindControl(L"id_btn_ok");  // inside the panel
  ok->OnClick(CBaseElementCtl::PlainCallback([&] { clicks += 10; }));
  platform::PostMessage(hwnd, UM_CTL_CLICKED, ControlToWParam(&stranger), 0);
  platform::PostMessage(hwnd, UM_CTL_CLICKED, ControlToWParam(ok), 0);
  window_test::PumpPending();
  EXPECT_EQ(clicks, 10);
}

TEST_F(TransWindowTest, CaptionDragMovesTheWindowAndTheCloseButtonClicksInstead) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  const RECT before = RectOf(hwnd);
  ASSERT_TRUE(platform::InjectDrag(hwnd, POINT{420, 20}, POINT{480, 50}));
  window_test::PumpPending();
  const RECT after = RectOf(hwnd);
  EXPECT_EQ(after.left - before.left, 60);
  EXPECT_EQ(after.top - before.top, 30);

  int clicks = 0;
  popup_->FindControl(L"id_btn_close")->OnClick(CBaseElementCtl::PlainCallback([&] { ++clicks; }));
  platform::InjectMouseMove(hwnd, POINT{470, 20});
  ASSERT_TRUE(platform::InjectClick(hwnd, POINT{470, 20}));
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
  EXPECT_EQ(RectOf(hwnd), after);
}

// A control that counts what the window routes to it, and claims WM_CLOSE.
class Probe : public CBaseElementCtl {
 public:
  Probe() : CBaseElementCtl(nullptr, true) { SetWantsTicks(true); }
  void BlinkTick() override { ++blinks; }
  void OnTimer(platform::UINT_PTR id) override { timers.push_back(id); }
  void OnWindowMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM, bool& handled) override {
    handled = msg == platform::WM_CLOSE;
  }
  int blinks = 0;
  std::vector<platform::UINT_PTR> timers;
};

TEST_F(TransWindowTest, MessageTableRoutesTimersActivationCursorsAndOffersControlsFirst) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  auto* probe = static_cast<Probe*>(popup_->controls().Add(std::make_unique<Probe>()));
  platform::SendMessage(hwnd, platform::WM_TIMER, CTransWindow::kBlinkTimerId, 0);
  platform::SendMessage(hwnd, platform::WM_TIMER, 101, 0);
  EXPECT_EQ(probe->blinks, 1);
  EXPECT_EQ(probe->timers, (std::vector<platform::UINT_PTR>{101}));

  // Activation repaints (the caption band shows it).
  const int before = popup_->compose_count();
  platform::SendMessage(hwnd, platform::WM_ACTIVATE, platform::WA_INACTIVE, 0);
  EXPECT_FALSE(popup_->active());
  platform::SendMessage(hwnd, platform::WM_ACTIVATE, platform::WA_CLICKACTIVE, 0);
  EXPECT_TRUE(popup_->active());
  window_test::PumpPending();
  EXPECT_GT(popup_->compose_count(), before);

  const struct {
    int given, shown;
  } cursors[] = {{platform::IDC_HAND, platform::IDC_HAND},
                 {platform::IDC_IBEAM, platform::IDC_IBEAM},
                 {platform::IDC_ARROW, platform::IDC_ARROW}};
  for (const auto& row : cursors) {
    platform::SendMessage(hwnd, UM_SETCURSOR,
                          reinterpret_cast<platform::WPARAM>(platform::LoadCursor(row.given)), 0);
    EXPECT_EQ(platform::GetClassCursor(hwnd), platform::LoadCursor(row.shown));
  }
  platform::SendMessage(hwnd, UM_SETCURSOR, 0, 0);  // anything else: the arrow
  EXPECT_EQ(platform::GetClassCursor(hwnd), platform::LoadCursor(platform::IDC_ARROW));

  // A control that claims a message ends it: the close message no longer hides the window.
  platform::ShowWindow(hwnd, platform::SW_SHOW);
  platform::SendMessage(hwnd, platform::WM_CLOSE, 0, 0);
  EXPECT_TRUE(platform::IsWindowVisible(hwnd));
}

TEST_F(TransWindowTest, MainWindowIsNeverSizedBelowItsMinimum) {
  MainLikeWindow window;
  const HWND hwnd = window.CreateFromLayout(nullptr, L"ENGUIMAINWINDOW");
  ASSERT_NE(hwnd, nullptr);
  platform::SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, platform::SWP_NOMOVE | platform::SWP_NOZORDER);
  const RECT rect = RectOf(hwnd);
  EXPECT_EQ(rect.width(), 652);
  EXPECT_EQ(rect.height(), 412);
  platform::SetWindowPos(hwnd, nullptr, 0, 0, 652, 516, platform::SWP_NOMOVE | platform::SWP_NOZORDER);
  EXPECT_EQ(RectOf(hwnd).height(), 516);
}

TEST_F(TransWindowTest, CloseHidesThePopUp) {
  const HWND hwnd = MakePopup();
  ASSERT_NE(hwnd, nullptr);
  platform::ShowWindow(hwnd, platform::SW_SHOW);
  platform::SendMessage(hwnd, platform::WM_CLOSE, 0, 0);
  EXPECT_TRUE(platform::IsWindow(hwnd));
  EXPECT_FALSE(platform::IsWindowVisible(hwnd));
}

// The modal run: on the UI loop, with the owner disabled while it lasts, tasks running inside it,
// and the owner enabled and focused afterwards.
TEST(TransWindowModal, KeepsTheLoopsTasksRunningAndReenablesItsOwner) {
  platform::InstallMessagePumpForUI();
  base::MessageLoop loop(base::MessageLoop::Type::kUI);
  window_test::Recorder recorder;
  const HWND owner = window_test::CreateRecordingWindow(&recorder);
  platform::ShowWindow(owner, platform::SW_SHOW);
  CTransWindow popup;
  ASSERT_NE(popup.CreateFromLayout(owner, kPopupLayout), nullptr);
  bool task_ran_inside = false;
  bool owner_disabled_inside = false;
  int result = -1;
  loop.PostTask(base::BindLambda([&] {
    loop.PostTask(base::BindLambda([&] {
      task_ran_inside = true;
      owner_disabled_inside = !platform::IsWindowEnabled(owner);
      popup.EndModal(7);
    }));
    result = popup.DoModal();
    loop.Quit();
  }));
  loop.Run();
  EXPECT_TRUE(task_ran_inside);
  EXPECT_TRUE(owner_disabled_inside);
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(platform::IsWindowEnabled(owner));
  EXPECT_EQ(platform::GetFocus(), owner);
  popup.DestroyNativeWindow();
  platform::DestroyWindow(owner);
}

}  // namespace
