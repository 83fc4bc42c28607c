// The GTK backend on a real X server (Xvfb): a frameless layered window appears where it was asked
// to, showing exactly the composed bitmap; xdotool clicks arrive in client coordinates; a move
// request moves it; the edit pop-up takes typed text and reports each character before inserting it.
// Skipped when no display can be opened.
#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/path_translation.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/shell_dialogs.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "window/window_test_support.h"

// GTK, GLib, fontconfig and D-Bus keep process-lifetime caches that the leak checker of the
// sanitizer build reports at exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
         "leak:libdbus-1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpango\nleak:libharfbuzz.so\n"
         "leak:libatk-bridge\nleak:libatspi.so\n";
}

namespace {

using namespace platform;
using window_test::CreateRecordingWindow;
using window_test::PumpUntil;
using window_test::Recorder;

const bool kGtk = [] {
  setenv("CORVANE_UI", "gtk", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);  // no session bus under Xvfb: keep settings in memory
  return true;
}();

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

std::string ShotPath(const std::string& name) {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  const std::filesystem::path dir =
      std::filesystem::path(build ? build : ".") / "tests" / "window" / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A screenshot of the whole screen, read back as 0x00RRGGBB pixels.
class Screenshot {
 public:
  explicit Screenshot(const std::string& path) {
    const std::string command = "import -window root '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0)
      image_ = cairo_image_surface_create_from_png(path.c_str());
  }
  ~Screenshot() {
    if (image_)
      cairo_surface_destroy(image_);
  }
  bool ok() const { return image_ && cairo_surface_status(image_) == CAIRO_STATUS_SUCCESS; }
  std::uint32_t Rgb(int x, int y) const {
    if (!ok() || x < 0 || y < 0 || x >= cairo_image_surface_get_width(image_) ||
        y >= cairo_image_surface_get_height(image_)) {
      return 0xDEADBEEF;
    }
    const unsigned char* data = cairo_image_surface_get_data(image_);
    return *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(image_) +
                                                   x * 4) &
           0xFFFFFF;
  }

 private:
  cairo_surface_t* image_ = nullptr;
};

// Pumps messages for a while, without a condition: lets GTK map and draw.
void PumpFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

// Waits (pumping) until the screen shows `rgb` at (x, y).
bool ScreenShows(int x, int y, std::uint32_t rgb, const std::string& shot) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    PumpFor(150);
    Screenshot screen(shot);
    if (screen.ok() && screen.Rgb(x, y) == (rgb & 0xFFFFFF))
      return true;
  }
  return false;
}

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments).c_str()) == 0;
}

class GtkWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kGtk);
    if (ActiveUiBackend() != UiBackend::kGtk)
      GTEST_SKIP() << "no X display";
    pixels_.assign(652 * 412, kBlue);
    for (int y = 0; y < 412; ++y) {
      for (int x = 0; x < 326; ++x)
        pixels_[y * 652 + x] = kRed;
    }
    for (int y = 180; y < 220; ++y) {
      for (int x = 300; x < 340; ++x)
        pixels_[y * 652 + x] = kGreen;
    }
    host_ = CreateRecordingWindow(&host_log_, WS_POPUP, nullptr, 100, 80, 652, 412);
    ASSERT_NE(host_, nullptr);
    const POINT position{100, 80};
    const SIZE size{652, 412};
    ASSERT_TRUE(
        UpdateLayeredWindow(host_, &position, &size, LayeredBitmap{pixels_.data(), 652, 412, 652 * 4}, 255));
    ShowWindow(host_, SW_SHOW);
  }
  void TearDown() override {
    host_log_.hook = nullptr;  // it may refer to the finished test's locals
    if (host_)
      DestroyWindow(host_);
    PumpFor(100);
  }

  bool WaitForClick(POINT client) {
    host_log_.messages.clear();
    return PumpUntil([&] {
      for (const MSG& m : host_log_.Of(WM_LBUTTONUP)) {
        if (m.lParam == MAKELPARAM(client.x, client.y))
          return true;
      }
      return false;
    });
  }

  std::vector<std::uint32_t> pixels_;
  Recorder host_log_;
  HWND host_ = nullptr;
};

TEST_F(GtkWindowTest, ComposedWindowAppearsAtItsPlaceTakesClicksAndMoves) {
  const std::string shot = ShotPath("layered_window.png");
  ASSERT_TRUE(ScreenShows(110, 90, kRed, shot)) << "see " << shot;
  {
    Screenshot screen(shot);
    EXPECT_EQ(screen.Rgb(100 + 600, 80 + 400), kBlue & 0xFFFFFF);
    EXPECT_EQ(screen.Rgb(100 + 320, 80 + 200), kGreen & 0xFFFFFF);
    EXPECT_EQ(screen.Rgb(100 + 651, 80 + 411), kBlue & 0xFFFFFF);  // the last pixel: no frame, no shadow
    EXPECT_NE(screen.Rgb(99, 79), kRed & 0xFFFFFF);
    EXPECT_NE(screen.Rgb(100 + 652, 80 + 412), kBlue & 0xFFFFFF);
  }

  ASSERT_TRUE(Xdotool("mousemove 130 120 click 1"));
  ASSERT_TRUE(WaitForClick(POINT{30, 40}));
  const MSG down = host_log_.Of(WM_LBUTTONDOWN).at(0);
  EXPECT_EQ(down.lParam, MAKELPARAM(30, 40));

  ASSERT_TRUE(SetWindowPos(host_, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  const std::string moved = ShotPath("layered_window_moved.png");
  ASSERT_TRUE(ScreenShows(310, 210, kRed, moved)) << "see " << moved;
  {
    Screenshot screen(moved);
    EXPECT_EQ(screen.Rgb(300 + 320, 200 + 200), kGreen & 0xFFFFFF);
    EXPECT_NE(screen.Rgb(110, 90), kRed & 0xFFFFFF);  // gone from the old place
  }
  ASSERT_TRUE(Xdotool("mousemove 350 260 click 1"));
  ASSERT_TRUE(WaitForClick(POINT{50, 60}));
}

TEST_F(GtkWindowTest, DraggingTheCaptionMovesTheWindow) {
  // The top 30 pixels are the caption band, as a skinned window answers the hit test.
  host_log_.hook = [](HWND hwnd, UINT msg, WPARAM, LPARAM lparam, LRESULT* result) {
    if (msg != WM_NCHITTEST)
      return false;
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(hwnd, &point);
    *result = point.y < 30 ? HTCAPTION : HTCLIENT;
    return true;
  };
  ASSERT_TRUE(ScreenShows(110, 90, kRed, ShotPath("drag_before.png")));
  host_log_.messages.clear();
  ASSERT_TRUE(Xdotool("mousemove 300 90 mousedown 1"));
  PumpFor(200);
  ASSERT_TRUE(Xdotool("mousemove 350 140"));
  PumpFor(100);
  ASSERT_TRUE(Xdotool("mousemove 400 190"));
  PumpFor(100);
  ASSERT_TRUE(Xdotool("mouseup 1"));
  ASSERT_TRUE(PumpUntil([&] {
    RECT rect;
    GetWindowRect(host_, &rect);
    return rect.left == 200 && rect.top == 180;
  })) << "see "
      << ShotPath("drag_after.png");
  EXPECT_FALSE(host_log_.Of(WM_NCLBUTTONDOWN).empty());
  EXPECT_TRUE(host_log_.Of(WM_LBUTTONDOWN).empty());
  ASSERT_FALSE(host_log_.Of(WM_MOVE).empty());
  EXPECT_EQ(host_log_.Of(WM_MOVE).back().lParam, MAKELPARAM(200, 180));
  EXPECT_TRUE(ScreenShows(210, 190, kRed, ShotPath("drag_after.png")));
}

TEST_F(GtkWindowTest, ConstantAlphaAndRegionShapeWhatIsShown) {
  const std::string shot = ShotPath("layered_window_region.png");
  ASSERT_TRUE(ScreenShows(110, 90, kRed, shot));
  // Cut the top-left 50 x 50 square away: the screen behind shows through there.
  Region region = Region::FromRect(RECT{50, 0, 652, 412});
  region.Union(Region::FromRect(RECT{0, 50, 50, 412}));
  ASSERT_TRUE(SetWindowRgn(host_, region));
  bool cut = false;
  for (int attempt = 0; attempt < 40 && !cut; ++attempt) {
    PumpFor(150);
    Screenshot screen(shot);
    cut =
        screen.ok() && screen.Rgb(110, 90) != (kRed & 0xFFFFFF) && screen.Rgb(110, 140) == (kRed & 0xFFFFFF);
  }
  EXPECT_TRUE(cut) << "see " << shot;

  // Half the constant alpha: without a compositor the X server shows the premultiplied colour.
  ASSERT_TRUE(
      UpdateLayeredWindow(host_, nullptr, nullptr, LayeredBitmap{pixels_.data(), 652, 412, 652 * 4}, 128));
  bool dimmed = false;
  for (int attempt = 0; attempt < 40 && !dimmed; ++attempt) {
    PumpFor(150);
    Screenshot screen(shot);
    const std::uint32_t rgb = screen.Rgb(110, 140);
    dimmed = screen.ok() && (rgb & 0xFFFF) == 0 && (rgb >> 16) >= 125 && (rgb >> 16) <= 131;
  }
  EXPECT_TRUE(dimmed) << "see " << shot;
}

// The install-path edit: a pop-up over the host holding a native edit, watched by a subclass.
WNDPROC g_edit_proc = nullptr;
std::vector<std::pair<wchar_t, std::wstring>> g_typed;
int g_focus_lost = 0;

LRESULT WatchEdit(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_CHAR)
    g_typed.push_back({static_cast<wchar_t>(wparam), GetWindowText(hwnd)});
  if (msg == WM_KILLFOCUS)
    ++g_focus_lost;
  return CallWindowProc(g_edit_proc, hwnd, msg, wparam, lparam);
}

TEST_F(GtkWindowTest, EditPopupTakesTypedTextAndReportsEachCharacterFirst) {
  ASSERT_TRUE(ScreenShows(110, 90, kRed, ShotPath("edit_host.png")));
  Recorder popup_log;
  HWND popup = CreateRecordingWindow(&popup_log, WS_POPUP | WS_VISIBLE, host_, 330, 380, 308, 24);
  ASSERT_NE(popup, nullptr);
  HWND edit = CreateWindowEx(0x80, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
                             308, 24, popup, nullptr);
  ASSERT_NE(edit, nullptr);
  g_typed.clear();
  g_focus_lost = 0;
  g_edit_proc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchEdit)));
  SendMessage(edit, EM_LIMITTEXT, 5000, 0);
  SetFocus(edit);
  PumpFor(500);

  ASSERT_TRUE(Xdotool("mousemove 400 392 click 1"));
  PumpFor(300);
  ASSERT_TRUE(Xdotool("type --delay 30 'D:\\Games'"));
  ASSERT_TRUE(PumpUntil([&] { return GetWindowText(edit) == L"D:\\Games"; }))
      << "edit holds \"" << std::string(GetWindowText(edit).begin(), GetWindowText(edit).end()) << "\"";
  ASSERT_EQ(g_typed.size(), 8u);
  const std::wstring expected = L"D:\\Games";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_typed[i].first, expected[i]);
    EXPECT_EQ(g_typed[i].second, expected.substr(0, i));  // reported before it was inserted
  }
  Screenshot(ShotPath("edit_typed.png"));

  ASSERT_TRUE(Xdotool("key Return"));
  ASSERT_TRUE(PumpUntil([&] { return g_typed.size() == 9; }));
  EXPECT_EQ(g_typed[8].first, L'\r');
  EXPECT_EQ(GetWindowText(edit), L"D:\\Games");

  // A click on the host ends the entry: the edit loses the focus.
  ASSERT_TRUE(Xdotool("mousemove 150 150 click 1"));
  ASSERT_TRUE(PumpUntil([&] { return g_focus_lost >= 1; }));
  DestroyWindow(popup);
}

TEST_F(GtkWindowTest, FolderPickerGivesTheWindowsFormOfTheChosenFolder) {
  const std::string root = window_test::UseTemporaryMachine();
  const std::filesystem::path folder = std::filesystem::path(root) / "chosen folder";
  std::filesystem::create_directories(folder);
  // A person at the picker: waits for it, types the folder into its location field, accepts.
  std::thread person([&] {
    if (!Xdotool("search --sync --name 'Pick a folder' windowfocus --sync"))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("key ctrl+l");
    Xdotool("type --delay 20 '" + folder.string() + "'");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Xdotool("key Return");
    // Never leave the picker open: a test that cannot choose cancels, and fails on the answer.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (Xdotool("search --name 'Pick a folder' >/dev/null 2>&1"))
      Xdotool("key Escape");
  });
  bool tasks_ran = false;
  PostMessage(host_, WM_USER + 77, 0, 0);
  host_log_.hook = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    tasks_ran |= msg == WM_USER + 77;
    return false;
  };
  const std::optional<std::wstring> chosen = BrowseForFolder(host_, L"Pick a folder");
  person.join();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, HostToWindowsPath(folder.string()));
  EXPECT_TRUE(IsWindowEnabled(host_));  // the owner was disabled only while the picker was open
  EXPECT_TRUE(tasks_ran);               // the thread's messages kept flowing meanwhile
  std::filesystem::remove_all(root);
}

}  // namespace
