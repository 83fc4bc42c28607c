// The edit controls on the headless window layer: the install-path field as the shipped layout
// places it (insets, typing with path checks, Enter, the end of an entry by a click elsewhere, the
// utility window's notice), password bullets, a disabled field, the length limit, and the plain
// edits ("edit", "numedit", "hotkey").
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/dui_num_edit.h"
#include "ui_framework/edit_controls.h"
#include "ui_framework/edit_ctl.h"
#include "ui_framework/hotkey_ctl.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/ui_messages.h"
#include "ui_framework/ui_test_support.h"
#include "window/window_test_support.h"

namespace {

using platform::HWND;
using platform::POINT;
using window_test::PumpUntil;

constexpr platform::UINT kHostClosed = 0x1120C;

// The custom panel of the English main window with its path field, built on a recording host.
class PathFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditControls();
    utility_ = window_test::CreateRecordingWindow(&utility_seen_, platform::WS_POPUP, platform::HWND_MESSAGE);
    // The utility window destroys the pop-up it is told about.
    utility_seen_.hook = [](HWND, platform::UINT msg, platform::WPARAM, platform::LPARAM lparam,
                            platform::LRESULT*) {
      if (msg == kHostClosed) {
        platform::DestroyWindow(reinterpret_cast<HWND>(lparam));  // NOLINT(performance-no-int-to-ptr)
      }
      return false;
    };
    CLayeredEditCtl::SetHostClosedNotification([this] { return utility_; }, kHostClosed);
    document_.LoadFromText(R"(<window>
      <panel id="id_panel_userdef" left="0" top="262" width="652" height="254">
        <layedit id="id_edit_installpath" left="24" top="44" width="328" height="32" image="DLG_INPUT" checkpath="1"
          textcolor="255,255,255" hovertext="255,255,255" downtext="255,255,255"/>
      </panel>
      <layedit id="id_secret" left="24" top="20" width="200" height="32" pWd="1" textcolor="255,255,255"/>
    </window>)");
    CControlFactory::CreateControls(document_.Root(), ControlContainer::kMainWindow, host_.hwnd(), true, 0, 0,
                                    &list_);
    field_ = dynamic_cast<CLayeredEditCtl*>(list_.FindControl(L"id_edit_installpath"));
    ASSERT_NE(field_, nullptr);
  }
  void TearDown() override {
    list_.Clear();
    CLayeredEditCtl::SetHostClosedNotification(nullptr, 0);
    platform::DestroyWindow(utility_);
    window_test::PumpPending();
  }
  void Type(const std::wstring& text) {
    for (wchar_t ch : text) {
      ASSERT_TRUE(platform::InjectChar(field_->popup_edit_hwnd(), ch));
    }
    host_.Drain();
  }
  // Opens the field's pop-up with a press on it, as the user does.
  void Press() {
    const UiRect r = field_->GetRect();
    platform::InjectMouseMove(host_.hwnd(), POINT{r.left + 20, r.top + 10});
    field_->LButtonDown(platform::MK_LBUTTON, r.left + 20, r.top + 10);
    ASSERT_NE(field_->popup_edit_hwnd(), nullptr);
  }

  ui_test::RecordingHost host_;
  window_test::Recorder utility_seen_;
  HWND utility_ = nullptr;
  CLayoutDocument document_;
  CElementList list_{nullptr};
  CLayeredEditCtl* field_ = nullptr;
};

TEST_F(PathFieldTest, PlacedByItsPanelTheTextIsInsetTenAndEight) {
  EXPECT_EQ(field_->GetRect(), (UiRect{24, 306, 352, 338}));  // 328 x 32, moved by the panel
  EXPECT_EQ(field_->text_rect(), (UiRect{34, 314, 342, 330}));
  // Read but never placed, a field keeps the reading insets (12 above and below).
  auto* secret = dynamic_cast<CLayeredEditCtl*>(list_.FindControl(L"id_secret"));
  EXPECT_EQ(secret->text_rect(), (UiRect{34, 32, 214, 40}));
}

TEST_F(PathFieldTest, TypingChecksEveryCharacterAndEnterReturns) {
  Press();
  const HWND popup = field_->popup_hwnd();
  EXPECT_TRUE(platform::IsWindowVisible(popup));
  // The pop-up sits over the text rectangle.
  platform::RECT host_rect, popup_rect;
  platform::GetWindowRect(host_.hwnd(), &host_rect);
  platform::GetWindowRect(popup, &popup_rect);
  EXPECT_EQ(popup_rect, (platform::RECT{host_rect.left + 34, host_rect.top + 314, host_rect.left + 342,
                                        host_rect.top + 330}));
  host_.Clear();
  Type(L"D:\\Games");
  const auto checks = host_.Only(UM_EDIT_CHECK);
  ASSERT_EQ(checks.size(), 8u);
  for (const auto& check : checks) {
    EXPECT_EQ(check.wparam, 1u);
    EXPECT_EQ(check.lparam, 0);
  }
  EXPECT_EQ(field_->GetTitle(), L"D:\\Games");  // read from the open pop-up
  host_.Clear();
  ASSERT_TRUE(platform::InjectKey(field_->popup_edit_hwnd(), platform::VK_RETURN));
  host_.Drain();
  EXPECT_EQ(host_.Only(UM_EDIT_CHECK).size(), 1u);
  EXPECT_EQ(host_.Only(UM_CTL_RETURN).size(), 1u);
  EXPECT_TRUE(host_.Only(UM_CTL_EDITDONE).empty());  // the layout gives no "tab"
  // A second press while the pop-up is open opens no second one.
  field_->LButtonDown(platform::MK_LBUTTON, 40, 310);
  EXPECT_EQ(field_->popup_hwnd(), popup);
}

TEST_F(PathFieldTest, AClickElsewhereEndsTheEntry) {
  Press();
  const HWND popup = field_->popup_hwnd();
  Type(L"E:\\Apps");
  ASSERT_TRUE(platform::InjectClick(host_.hwnd(), POINT{600, 100}));
  ASSERT_TRUE(PumpUntil([&] { return !utility_seen_.Of(kHostClosed).empty(); }));
  EXPECT_EQ(field_->popup_hwnd(), nullptr);
  EXPECT_EQ(field_->GetTitle(), L"E:\\Apps");
  EXPECT_EQ(field_->state(), CLayeredEditCtl::kNormal);
  const auto closed = utility_seen_.Of(kHostClosed);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].wParam, 0u);
  EXPECT_EQ(closed[0].lParam, reinterpret_cast<platform::LPARAM>(popup));
  EXPECT_FALSE(platform::IsWindow(popup));
}

// The host goes while the user types: the pop-up goes with it, the field keeps the text and lets
// go of the pop-up, and clearing the controls afterwards touches nothing that is gone.
TEST_F(PathFieldTest, HostClosedWhileTypingKeepsTheTextAndForgetsThePopup) {
  CElementList own_list(nullptr);
  ui_test::RecordingHost* host = new ui_test::RecordingHost;
  CControlFactory::CreateControls(document_.Root(), ControlContainer::kMainWindow, host->hwnd(), true, 0, 0,
                                  &own_list);
  auto* field = dynamic_cast<CLayeredEditCtl*>(own_list.FindControl(L"id_edit_installpath"));
  field->LButtonDown(platform::MK_LBUTTON, 40, 310);
  const HWND popup = field->popup_hwnd();
  ASSERT_NE(popup, nullptr);
  for (wchar_t ch : std::wstring(L"F:\\X")) {
    platform::InjectChar(field->popup_edit_hwnd(), ch);
  }
  window_test::PumpPending();
  delete host;  // destroys its window and, first, the pop-up it owns
  EXPECT_FALSE(platform::IsWindow(popup));
  EXPECT_EQ(field->popup_hwnd(), nullptr);
  EXPECT_EQ(field->GetTitle(), L"F:\\X");
  own_list.Clear();
}

TEST_F(PathFieldTest, TheNativeEditRefusesTextBeyondFiveThousandCharacters) {
  field_->SetTitle(std::wstring(CLayeredEditCtl::kLengthLimit - 1, L'x'));
  Press();
  Type(L"ab");
  EXPECT_EQ(field_->GetTitle().size(), static_cast<size_t>(CLayeredEditCtl::kLengthLimit));
}

TEST_F(PathFieldTest, ADisabledFieldOpensItsPopupButReportsNoClick) {
  field_->SetEditState(CLayeredEditCtl::kDisabled);
  host_.Clear();
  const UiRect r = field_->GetRect();
  field_->LButtonDown(platform::MK_LBUTTON, r.left + 5, r.top + 5);
  EXPECT_NE(field_->popup_hwnd(), nullptr);
  field_->LButtonUp(0, r.left + 5, r.top + 5);
  host_.Drain();
  EXPECT_TRUE(host_.Only(UM_CTL_CLICKED).empty());
  EXPECT_EQ(field_->state(), CLayeredEditCtl::kDisabled);
}

TEST_F(PathFieldTest, APressAndReleaseOfAnEnabledFieldClicks) {
  const UiRect r = field_->GetRect();
  field_->LButtonDown(platform::MK_LBUTTON, r.left + 5, r.top + 5);
  // The pop-up took the focus; the release still belongs to the control.
  field_->LButtonUp(0, r.left + 5, r.top + 5);
  host_.Drain();
  EXPECT_EQ(host_.Only(UM_CTL_CLICKED).size(), 1u);
}

TEST_F(PathFieldTest, PasswordFieldDrawsOneBulletPerCharacterAndNothingWhenEmpty) {
  auto* secret = dynamic_cast<CLayeredEditCtl*>(list_.FindControl(L"id_secret"));
  secret->SetTitle(L"abc");
  EXPECT_EQ(secret->DisplayText(), L"\u25CF\u25CF\u25CF");
  ui_test::Canvas with_text(652, 412);
  secret->Draw(with_text.cr());
  secret->SetTitle(L"");
  EXPECT_EQ(secret->DisplayText(), L"");
  ui_test::Canvas empty(652, 412);
  secret->Draw(empty.cr());
  const UiRect t = secret->text_rect();
  const std::uint32_t fill = empty.Pixel(t.left + 2, (t.top + t.bottom) / 2);
  EXPECT_EQ(empty.CountDiffering(t.left, t.top, t.right, t.bottom, fill), 0);
  EXPECT_GT(with_text.CountDiffering(t.left, t.top, t.right, t.bottom, fill), 10);
}

// The edits no shipped layout uses: plain, but real.
TEST(OtherEditsTest, NativeEditDigitsOnlyAndKeyCombinations) {
  RegisterEditControls();
  ui_test::RecordingHost host;
  CLayoutDocument document;
  document.LoadFromText(R"(<window>
    <panel id="p" left="0" top="0" width="652" height="412">
      <edit id="id_edit" left="10" top="10" width="200" height="30" tab="1"/>
      <numedit id="id_num" left="10" top="50" width="200" height="30"/>
      <hotkey id="id_hotkey" left="10" top="90" width="200" height="30"/>
    </panel></window>)");
  CElementList list;
  CControlFactory::CreateControls(document.Root(), ControlContainer::kPanel, host.hwnd(), true, 0, 0, &list);
  auto* edit = dynamic_cast<CEditCtl*>(list.FindControl(L"id_edit"));
  auto* num = dynamic_cast<CDUINumEdit*>(list.FindControl(L"id_num"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(num, nullptr);
  ASSERT_NE(dynamic_cast<CHotkeyCtl*>(list.FindControl(L"id_hotkey")), nullptr);

  ASSERT_NE(edit->edit_hwnd(), nullptr);
  platform::RECT child;
  platform::GetWindowRect(edit->edit_hwnd(), &child);
  EXPECT_EQ(child, (platform::RECT{15, 15, 205, 39}));  // (left + 5, top + 5, width - 10, height - 6)
  edit->SetTitle(L"hello");
  EXPECT_EQ(platform::GetWindowText(edit->edit_hwnd()), L"hello");
  host.Clear();
  platform::InjectChar(edit->edit_hwnd(), L'!');
  platform::InjectKey(edit->edit_hwnd(), platform::VK_TAB);
  host.Drain();
  EXPECT_EQ(edit->GetTitle(), L"hello!");
  const auto done = host.Only(UM_CTL_EDITDONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].lparam, 0);

  for (wchar_t ch : std::wstring(L"4a2-7")) {
    platform::InjectChar(num->edit_hwnd(), ch);
  }
  host.Drain();
  EXPECT_EQ(num->GetTitle(), L"427");

  const struct {
    bool ctrl, shift, alt;
    platform::UINT key;
    const wchar_t* text;
  } rows[] = {{true, false, false, 'A', L"Ctrl + A"},
              {true, true, false, platform::VK_LEFT, L"Ctrl + Shift + Left"},
              {false, false, true, 0x63, L"Alt + Num 3"},
              {false, false, false, platform::VK_DOWN, L"Down"},
              {true, false, false, platform::VK_CONTROL, L""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.key);
    EXPECT_EQ(CHotkeyCtl::CombinationText(row.ctrl, row.shift, row.alt, row.key), row.text);
  }
}

}  // namespace
