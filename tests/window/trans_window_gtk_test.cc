// The skinned window base on a real X server (Xvfb) with the GTK window layer, driven by a real
// pointer and keyboard (xdotool): a pop-up dragged by its caption band follows the pointer, a press
// on its close button inside the band clicks the button instead, and a path typed into the main
// window's path field arrives through the GtkEntry pop-up with one path check per character.
// Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/trans_window.h"
#include "ui_framework/trans_window_ex.h"
#include "window/window_test_support.h"

extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
         "leak:libdbus-1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpango\nleak:libharfbuzz.so\n"
         "leak:libatk-bridge\nleak:libatspi.so\nleak:libgdk_pixbuf-2.0.so\n";
}

namespace {

using platform::HWND;
using platform::RECT;
using window_test::PumpUntil;

const bool kGtk = [] {
  setenv("CORVANE_UI", "gtk", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);  // no session bus under Xvfb
  return true;
}();

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments).c_str()) == 0;
}

void PumpFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

std::string At(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}

RECT RectOf(HWND hwnd) {
  RECT rect;
  platform::GetWindowRect(hwnd, &rect);
  return rect;
}

class TransWindowGtkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kGtk);
    window_test::UseTemporaryMachine();
    if (platform::ActiveUiBackend() != platform::UiBackend::kGtk) {
      GTEST_SKIP() << "no X display";
    }
  }
  void TearDown() override { PumpFor(100); }
};

TEST_F(TransWindowGtkTest, CaptionDragMovesThePopupAndTheCloseButtonClicks) {
  CTransWindow popup;
  const HWND hwnd = popup.CreateFromLayout(nullptr, L"ENGUICANNOTDOWN");
  ASSERT_NE(hwnd, nullptr) << popup.creation_error();
  int clicks = 0;
  popup.FindControl(L"id_btn_close")->OnClick(CBaseElementCtl::PlainCallback([&] { ++clicks; }));
  platform::ShowWindow(hwnd, platform::SW_SHOW);
  PumpFor(600);
  const RECT before = RectOf(hwnd);

  // Pressed in the band away from any control, the window follows the pointer.
  ASSERT_TRUE(Xdotool("mousemove " + At(before.left + 420, before.top + 20) + " mousedown 1"));
  PumpFor(200);
  ASSERT_TRUE(Xdotool("mousemove " + At(before.left + 450, before.top + 40)));
  PumpFor(100);
  ASSERT_TRUE(Xdotool("mousemove " + At(before.left + 480, before.top + 60)));
  PumpFor(100);
  ASSERT_TRUE(Xdotool("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] {
    const RECT now = RectOf(hwnd);
    return now.left == before.left + 60 && now.top == before.top + 40;
  })) << "window at "
      << RectOf(hwnd).left << "," << RectOf(hwnd).top;
  EXPECT_EQ(clicks, 0);

  // Pressed on the close button inside the band, the button is clicked and nothing moves.
  const RECT moved = RectOf(hwnd);
  ASSERT_TRUE(Xdotool("mousemove " + At(moved.left + 470, moved.top + 20)));
  PumpFor(200);
  ASSERT_TRUE(Xdotool("click 1"));
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
  EXPECT_EQ(RectOf(hwnd), moved);
}

// The main window in its custom view, counting the path checks its path field asks for.
class PathWindow : public CTransWindowEx<PathWindow> {
 public:
  bool ProcessWindowMessage(platform::UINT msg,
                            platform::WPARAM,
                            platform::LPARAM,
                            platform::LRESULT& result) {
    if (msg == UM_EDIT_CHECK) {
      ++checks;
      result = 0;
      return true;
    }
    return false;
  }
  int checks = 0;
};

TEST_F(TransWindowGtkTest, TypedPathArrivesThroughTheEntryPopup) {
  PathWindow window;
  const HWND hwnd = window.CreateFromLayout(nullptr, L"ENGUIMAINWINDOW");
  ASSERT_NE(hwnd, nullptr) << window.creation_error();
  for (const wchar_t* id : {L"id_panel_main", L"id_panel_download", L"id_panel_complete"}) {
    window.FindControl(id)->Show(false);
  }
  window.FindControl(L"id_panel_userdef")->Show(true);
  const RECT start = RectOf(hwnd);
  platform::SetWindowPos(hwnd, nullptr, start.left, 40, 652, 516, platform::SWP_NOZORDER);
  platform::ShowWindow(hwnd, platform::SW_SHOW);
  PumpFor(600);
  auto* field = dynamic_cast<CLayeredEditCtl*>(window.FindControl(L"id_edit_installpath"));
  ASSERT_NE(field, nullptr);
  const RECT r = RectOf(hwnd);
  const UiRect f = field->GetRect();
  ASSERT_TRUE(Xdotool("mousemove " + At(r.left + f.left + 40, r.top + f.top + 16) + " click 1"));
  ASSERT_TRUE(PumpUntil([&] { return field->popup_edit_hwnd() != nullptr; }));
  PumpFor(300);
  ASSERT_TRUE(Xdotool("type --delay 30 'D:\\Games'"));
  ASSERT_TRUE(PumpUntil([&] { return window.checks == 8; })) << window.checks;
  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(PumpUntil([&] { return window.checks == 9; }));
  EXPECT_EQ(field->GetTitle(), L"D:\\Games");
  // A click elsewhere in the window ends the entry; the text stays.
  ASSERT_TRUE(Xdotool("mousemove " + At(r.left + 600, r.top + 300) + " click 1"));
  ASSERT_TRUE(PumpUntil([&] { return field->popup_hwnd() == nullptr; }))
      << "focus " << platform::GetFocus() << " edit " << field->popup_edit_hwnd() << " main " << hwnd;
  EXPECT_EQ(field->GetTitle(), L"D:\\Games");
}

}  // namespace
