// Input on the headless backend: where clicks land, what a disabled window gets (nothing), caption
// presses, pointer-leave tracking, the wheel and keys, and the native edit that reports each
// character before inserting it.
#include <gtest/gtest.h>

#include "platform/ui/layered_window.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "window/window_test_support.h"

namespace {

using namespace platform;
using window_test::CreateRecordingWindow;
using window_test::PumpPending;
using window_test::PumpUntil;
using window_test::Recorder;

// Answers HTCAPTION in the top 30 pixels of the window, as a skinned window's caption band does.
bool CaptionHitTest(HWND hwnd, UINT msg, WPARAM, LPARAM lparam, LRESULT* result) {
  // Any message other than WM_NCHITTEST returns false and is left alone. For a hit test, the
  // screen point is mapped to client coordinates. Example: the window sits at (200, 100), so
  // screen (500, 110) becomes client y 10, which is below 30 and gives HTCAPTION. Returning true
  // means `*result` is the answer.
  if (msg != WM_NCHITTEST)
    return false;
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(hwnd, &point);
  *result = point.y < 30 ? HTCAPTION : HTCLIENT;
  return true;
}

class WindowInputTest : public testing::Test {
 protected:
  // The 652 x 412 window sits at (200, 100); the click, wheel and caption tests below turn their
  // expected screen points from client points with that origin. Pumping and clearing afterwards
  // keeps the show and activation messages out of each test's log.
  void SetUp() override {
    recorder_.hook = &CaptionHitTest;
    hwnd_ = CreateRecordingWindow(&recorder_, WS_POPUP, nullptr, 200, 100, 652, 412);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    PumpPending();
    recorder_.messages.clear();
  }
  void TearDown() override { DestroyWindow(hwnd_); }

  // The input messages the window got, in order (activation and focus left out).
  std::vector<UINT> InputNumbers() const {
    // Hit tests, activation and focus messages are dropped so each expected list names only the
    // input itself.
    std::vector<UINT> numbers;
    for (UINT n : recorder_.Numbers()) {
      if (n != WM_NCHITTEST && n != WM_ACTIVATE && n != WM_SETFOCUS && n != WM_KILLFOCUS)
        numbers.push_back(n);
    }
    return numbers;
  }

  Recorder recorder_;
  HWND hwnd_ = nullptr;
};

// Client (30, 40) lies below the 30-pixel band, so it is a plain click. Adding the origin gives
// the pointer position (230, 140). MK_LBUTTON is set on the press and clear on the release.
TEST_F(WindowInputTest, ClickArrivesInClientCoordinatesWithTheScreenPoint) {
  ASSERT_TRUE(InjectClick(hwnd_, POINT{30, 40}));
  PumpPending();
  ASSERT_EQ(InputNumbers(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  const MSG down = recorder_.Of(WM_LBUTTONDOWN)[0];
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 40);
  EXPECT_EQ(down.wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(recorder_.Of(WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0u);
  POINT pointer;
  ASSERT_TRUE(GetCursorPos(&pointer));
  EXPECT_EQ(pointer, (POINT{230, 140}));

  // Client y 300 is outside the caption band. The right-button release carries client coordinates,
  // the same as the left button.
  InjectClick(hwnd_, POINT{5, 300}, MouseButton::kRight);
  PumpPending();
  ASSERT_EQ(recorder_.Of(WM_RBUTTONUP).size(), 1u);
  EXPECT_EQ(recorder_.Of(WM_RBUTTONUP)[0].lParam, MAKELPARAM(5, 300));
}

TEST_F(WindowInputTest, DisabledWindowGetsNoInputUntilEnabledAgain) {
  // The window starts enabled. Following the Win32 convention, EnableWindow returns whether the
  // window was disabled before, so this call returns false and the later re-enable returns true.
  EXPECT_FALSE(EnableWindow(hwnd_, false));
  EXPECT_FALSE(IsWindowEnabled(hwnd_));
  EXPECT_EQ(recorder_.Of(WM_ENABLE).size(), 1u);
  recorder_.messages.clear();

  // Every injector returns false for a disabled window, and nothing gets queued.
  EXPECT_FALSE(InjectClick(hwnd_, POINT{30, 40}));
  EXPECT_FALSE(InjectMouseMove(hwnd_, POINT{31, 41}));
  EXPECT_FALSE(InjectKey(hwnd_, VK_RETURN));
  EXPECT_FALSE(InjectChar(hwnd_, L'a'));
  EXPECT_FALSE(InjectWheel(hwnd_, POINT{1, 1}, WHEEL_DELTA));
  PumpPending();
  EXPECT_TRUE(recorder_.messages.empty());

  EXPECT_TRUE(EnableWindow(hwnd_, true));
  EXPECT_TRUE(InjectClick(hwnd_, POINT{30, 40}));
  PumpPending();
  EXPECT_EQ(recorder_.Of(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(WindowInputTest, PressOnTheCaptionStartsADragInsteadOfAClick) {
  // Client (300, 10) is inside the band. The press becomes one WM_NCLBUTTONDOWN with HTCAPTION and
  // the screen point (200 + 300, 100 + 10). No client button message follows, not even the
  // release.
  ASSERT_TRUE(InjectClick(hwnd_, POINT{300, 10}));
  PumpPending();
  EXPECT_EQ(InputNumbers(), (std::vector<UINT>{WM_NCLBUTTONDOWN}));
  EXPECT_EQ(recorder_.Of(WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(recorder_.Of(WM_NCLBUTTONDOWN)[0].lParam, MAKELPARAM(500, 110));  // screen point
}

TEST_F(WindowInputTest, PointerLeaveIsReportedOncePerRequest) {
  // Leave is reported only after TrackMouseLeave. The second inject returns false because one
  // request yields one leave.
  EXPECT_FALSE(InjectMouseLeave(hwnd_));  // nobody asked
  TrackMouseLeave(hwnd_);
  InjectMouseMove(hwnd_, POINT{50, 60});
  EXPECT_TRUE(InjectMouseLeave(hwnd_));
  EXPECT_FALSE(InjectMouseLeave(hwnd_));
  PumpPending();
  EXPECT_EQ(InputNumbers(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSELEAVE}));
}

TEST_F(WindowInputTest, ToolTipAndCursorFollowTheirRequests) {
  EXPECT_EQ(ShownToolTip(hwnd_), L"");
  ASSERT_TRUE(SetToolTip(hwnd_, L"Browse"));
  EXPECT_EQ(ShownToolTip(hwnd_), L"Browse");
  SetToolTip(hwnd_, L"");
  EXPECT_EQ(ShownToolTip(hwnd_), L"");

  const HCURSOR hand = LoadCursor(IDC_HAND);
  EXPECT_NE(hand, LoadCursor(IDC_ARROW));
  // An unknown cursor id gives the same handle as the arrow.
  EXPECT_EQ(LoadCursor(12345), LoadCursor(IDC_ARROW));
  SetClassCursor(hwnd_, hand);
  EXPECT_EQ(GetClassCursor(hwnd_), hand);
  SetClassCursor(hwnd_, nullptr);
}

TEST_F(WindowInputTest, WheelCarriesTheDeltaAndTheScreenPoint) {
  // The wheel lParam is a screen point: client (10, 20) plus the origin gives (210, 120), unlike
  // the client coordinates of clicks.
  InjectWheel(hwnd_, POINT{10, 20}, -WHEEL_DELTA);
  PumpPending();
  ASSERT_EQ(recorder_.Of(WM_MOUSEWHEEL).size(), 1u);
  const MSG wheel = recorder_.Of(WM_MOUSEWHEEL)[0];
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -WHEEL_DELTA);
  EXPECT_EQ(wheel.lParam, MAKELPARAM(210, 120));
}

TEST_F(WindowInputTest, KeysComeWithTheirCharacters) {
  struct Row {
    UINT key;
    std::vector<UINT> messages;
    WPARAM ch;
  } rows[] = {
      {VK_RETURN, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, L'\r'},
      {VK_TAB, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}, L'\t'},
      {VK_LEFT, {WM_KEYDOWN, WM_KEYUP}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    recorder_.messages.clear();
    ASSERT_TRUE(InjectKey(hwnd_, row.key));
    PumpPending();
    EXPECT_EQ(InputNumbers(), row.messages);
    EXPECT_EQ(recorder_.Of(WM_KEYDOWN)[0].wParam, row.key);
    if (row.ch) {
      EXPECT_EQ(recorder_.Of(WM_CHAR)[0].wParam, row.ch);
    }
  }
}

// The install-path edit: a pop-up owned by the host with a native edit that a subclass watches.
class EditPopupTest : public WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    // The pop-up is owned by the host. The edit starts with text, which the last test relies on.
    // The subclass stores the previous procedure in `original_` so Watch can pass messages on.
    popup_ = CreateRecordingWindow(&popup_log_, WS_POPUP | WS_VISIBLE, hwnd_, 230, 300, 308, 16);
    edit_ =
        CreateWindowEx(0x80, L"EDIT", L"C:\\Program Files",
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 308, 16, popup_, nullptr);
    ASSERT_NE(edit_, nullptr);
    // These members are static because Watch is a plain function with no instance. They are reset
    // here because static values outlive each test. `focus_lost_` is reset by the test that reads
    // it.
    typed_.clear();
    swallow_ = 0;
    original_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Watch)));
    SetFocus(edit_);
  }
  void TearDown() override {
    // The pop-up is destroyed before the base class destroys the host that owns it.
    DestroyWindow(popup_);
    WindowInputTest::TearDown();
  }

  // Records each character with the text the edit had at that moment, then lets it through.
  static LRESULT Watch(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // The character is recorded before the original procedure runs, so the stored text is the one
    // from before insertion. A swallowed character is still recorded but never reaches the edit.
    if (msg == WM_CHAR) {
      typed_.push_back({static_cast<wchar_t>(wparam), GetWindowText(hwnd)});
      if (static_cast<wchar_t>(wparam) == swallow_)
        return 0;
    }
    if (msg == WM_KILLFOCUS)
      ++focus_lost_;
    return CallWindowProc(original_, hwnd, msg, wparam, lparam);
  }

  static inline WNDPROC original_ = nullptr;
  static inline std::vector<std::pair<wchar_t, std::wstring>> typed_;
  static inline wchar_t swallow_ = 0;
  static inline int focus_lost_ = 0;
  Recorder popup_log_;
  HWND popup_ = nullptr;
  HWND edit_ = nullptr;
};

TEST_F(EditPopupTest, EachCharacterIsReportedBeforeItIsInserted) {
  SetWindowText(edit_, L"");
  for (wchar_t ch : std::wstring(L"D:\\Games"))
    ASSERT_TRUE(InjectChar(edit_, ch));
  InjectKey(edit_, VK_RETURN);
  PumpPending();
  // Eight characters plus Enter make nine entries. Entry 7 shows 's' arriving while the edit held
  // "D:\Game".
  ASSERT_EQ(typed_.size(), 9u);
  EXPECT_EQ(typed_[0], (std::pair<wchar_t, std::wstring>{L'D', L""}));
  EXPECT_EQ(typed_[7], (std::pair<wchar_t, std::wstring>{L's', L"D:\\Game"}));
  EXPECT_EQ(typed_[8].first, L'\r');
  EXPECT_EQ(GetWindowText(edit_), L"D:\\Games");  // Enter inserts nothing

  // Backspace removes the last character, leaving "D:\Game".
  InjectKey(edit_, VK_BACK);
  PumpPending();
  EXPECT_EQ(GetWindowText(edit_), L"D:\\Game");
}

TEST_F(EditPopupTest, ASubclassCanSwallowACharacterAndTheLimitHolds) {
  SetWindowText(edit_, L"");
  // With a limit of 3 and 'x' swallowed, "axbcd" inserts a, b and c, and the limit refuses d. All
  // five characters still reach Watch.
  SendMessage(edit_, EM_LIMITTEXT, 3, 0);
  swallow_ = L'x';
  for (wchar_t ch : std::wstring(L"axbcd"))
    InjectChar(edit_, ch);
  PumpPending();
  EXPECT_EQ(typed_.size(), 5u);
  EXPECT_EQ(GetWindowText(edit_), L"abc");
}

TEST_F(EditPopupTest, ClickingTheHostTakesTheFocusFromTheEdit) {
  focus_lost_ = 0;
  EXPECT_EQ(GetFocus(), edit_);
  // A click on the pop-up that holds the edit leaves the focus in place. A click on the host moves
  // the focus there, and the edit gets exactly one WM_KILLFOCUS.
  InjectClick(popup_, POINT{5, 5});  // inside the pop-up: the edit keeps the focus
  PumpPending();
  EXPECT_EQ(focus_lost_, 0);
  InjectClick(hwnd_, POINT{30, 200});
  PumpPending();
  EXPECT_EQ(focus_lost_, 1);
  EXPECT_EQ(GetFocus(), hwnd_);
}

TEST_F(EditPopupTest, ADisabledPopupTakesNoCharacters) {
  // Disabling the parent pop-up blocks characters aimed at its child edit. Once re-enabled, 'a' is
  // appended after the edit's starting text.
  EnableWindow(popup_, false);
  EXPECT_FALSE(InjectChar(edit_, L'a'));
  EnableWindow(popup_, true);
  EXPECT_TRUE(InjectChar(edit_, L'a'));
  PumpPending();
  EXPECT_EQ(GetWindowText(edit_), L"C:\\Program Filesa");
}

}  // namespace
