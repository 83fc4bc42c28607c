// Events of controls: the button, check box and link state machines and their notifications, the
// control list's dispatch order and hover tracking with tooltips and cursors, invalidation.
#include <gtest/gtest.h>

#include "platform/resource.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/element_list.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/hyper_link_ctl.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/panel_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/tab_ctl.h"
#include "ui_framework/tab_list_ctl.h"
#include "ui_framework/ui_messages.h"
#include "ui_framework/ui_test_support.h"

namespace {

using ui_test::RecordingHost;
using ui_test::Seen;

// Fixture for the event tests. Controls are added to one element list bound to a recording host
// window, and the host records posted and sent messages together with marks.
class ControlEventsTest : public ::testing::Test {
 protected:
  // Creates a layered control owned by the host window, places it, sets its id and tip, and moves
  // it into the list, then returns it cast back to T. The order of Add calls is the list's order,
  // which decides hover and press precedence in the tests below.
  template <class T>
  T* Add(int x, int y, int w, int h, const std::wstring& id = L"", const std::wstring& tip = L"") {
    auto control = std::make_unique<T>(host_.hwnd(), true);
    control->SetRect(x, y, w, h);
    control->SetId(id);
    control->SetTip(tip);
    return static_cast<T*>(list_.Add(std::move(control)));
  }
  // Posted notifications of one kind after the queue was read.
  std::vector<Seen> Posted(platform::UINT msg) {
    // Draining first moves still-queued posted notifications into the record before it is
    // filtered.
    host_.Drain();
    return host_.Only(msg);
  }

  // host_ is declared before list_, so it is constructed first; list_'s initializer reads
  // host_.hwnd().
  RecordingHost host_;
  CElementList list_{host_.hwnd()};
};

TEST_F(ControlEventsTest, PressLeaveReturnReleaseGivesNoClick) {
  auto* button = Add<CButtonCtl>(10, 10, 100, 40);
  // The move first makes the button the hover target, so the press finds it hovered.
  list_.DispatchMouseMove(0, 20, 20);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 20, 20);
  EXPECT_EQ(button->state(), CButtonCtl::kStatePressed);
  list_.DispatchMouseMove(platform::MK_LBUTTON, 300, 300);  // off the button
  // Leaving while the button is held cancels the press: the state goes to normal and pressed()
  // turns false.
  EXPECT_EQ(button->state(), CButtonCtl::kStateNormal);
  EXPECT_FALSE(button->pressed());
  list_.DispatchMouseMove(platform::MK_LBUTTON, 20, 20);  // back on it
  EXPECT_EQ(button->state(), CButtonCtl::kStateHover);
  list_.DispatchLButtonUp(0, 20, 20);
  // The release after coming back posts no click, because the press was already cancelled.
  EXPECT_TRUE(Posted(UM_CTL_CLICKED).empty());
}

TEST_F(ControlEventsTest, PressAndReleaseGivesExactlyOneClickThenTheHostFiresTheCallable) {
  auto* button = Add<CButtonCtl>(10, 10, 100, 40, L"id_install");
  int pressed = 0;
  button->OnChanged([&] { ++pressed; });
  list_.DispatchMouseMove(0, 20, 20);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 20, 20);
  // A button runs its changed slot during the press itself. The check box below differs: its slot
  // waits until the host handles the notification.
  EXPECT_EQ(pressed, 1);  // the changed slot fires at once when the button goes down
  list_.DispatchLButtonUp(0, 20, 20);
  const auto clicks = Posted(UM_CTL_CLICKED);
  ASSERT_EQ(clicks.size(), 1u);
  // sent being false means the click was posted rather than sent. wparam carries the control and
  // lparam is 0.
  EXPECT_FALSE(clicks[0].sent);
  EXPECT_EQ(ControlFromWParam(clicks[0].wparam), button);
  EXPECT_EQ(clicks[0].lparam, 0);
  EXPECT_EQ(button->state(), CButtonCtl::kStateHover);

  // The host's reaction: FireClick runs the plain callable, else the id callable, else -1.
  EXPECT_EQ(button->FireClick(), -1);
  std::wstring clicked_id;
  button->OnClick([&](const std::wstring& id) { clicked_id = id; });
  // With a callable registered, FireClick returns 0 and passes the control's id to it.
  EXPECT_EQ(button->FireClick(), 0);
  EXPECT_EQ(clicked_id, L"id_install");
  int plain = 0;
  // A plain callable registered after the id callable is the one the next FireClick runs.
  button->OnClick([&] { ++plain; });
  button->FireClick();
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(clicked_id, L"id_install");
}

TEST_F(ControlEventsTest, ADisabledButtonIgnoresPressesUntilEnabled) {
  auto* button = Add<CButtonCtl>(10, 10, 100, 40);
  button->SetEnabled(false);
  // Drain and Clear throw away whatever SetEnabled queued, so later checks see only the mouse
  // traffic.
  host_.Drain();
  host_.Clear();
  list_.DispatchMouseMove(0, 20, 20);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 20, 20);
  list_.DispatchLButtonUp(0, 20, 20);
  list_.DispatchMouseMove(0, 500, 500);
  // Hover, press, release and leaving all leave a disabled button in the disabled state.
  EXPECT_EQ(button->state(), CButtonCtl::kStateDisabled);
  EXPECT_TRUE(Posted(UM_CTL_CLICKED).empty());
  button->SetEnabled(true);
  EXPECT_EQ(button->state(), CButtonCtl::kStateNormal);
}

TEST_F(ControlEventsTest, CheckBoxTogglesOnPressAndPostsChangedThenClicked) {
  auto* box = Add<CCheckBoxCtl>(10, 10, 200, 20);
  int changed = 0;
  box->OnChanged([&] { ++changed; });
  list_.DispatchMouseMove(0, 15, 15);
  // The check toggles on the press itself, before the release.
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 15, 15);
  EXPECT_TRUE(box->GetCheck());
  list_.DispatchLButtonUp(0, 15, 15);
  host_.Drain();
  std::vector<platform::UINT> order;
  // The record is filtered down to the two notifications, and each of them must name the box.
  for (const Seen& s : host_.seen()) {
    if (s.msg == UM_CTL_CHANGED || s.msg == UM_CTL_CLICKED) {
      order.push_back(s.msg);
      EXPECT_EQ(ControlFromWParam(s.wparam), box);
    }
  }
  EXPECT_EQ(order, (std::vector<platform::UINT>{UM_CTL_CHANGED, UM_CTL_CLICKED}));
  EXPECT_EQ(changed, 0);  // the changed slot runs only when the host answers the notification
  // FireChanged is what the host calls when it handles UM_CTL_CHANGED: it returns 0 and runs the
  // slot once.
  EXPECT_EQ(box->FireChanged(), 0);
  EXPECT_EQ(changed, 1);

  // A second press unchecks; leaving an unchecked box returns it to normal, a checked one stays.
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 15, 15);
  EXPECT_FALSE(box->GetCheck());
  list_.DispatchMouseMove(0, 500, 500);
  EXPECT_EQ(box->state(), CButtonCtl::kStateNormal);
  // SetCheck changes the state without notifying.
  host_.Drain();
  host_.Clear();
  box->SetCheck(true);
  EXPECT_TRUE(box->GetCheck());
  // A checked box shows the pressed state.
  EXPECT_EQ(box->state(), CButtonCtl::kStatePressed);
  EXPECT_TRUE(Posted(UM_CTL_CHANGED).empty());
}

TEST_F(ControlEventsTest, HoverTrackingSendsLeaveTipAndCursorInOrder) {
  auto* a = Add<CStaticCtl>(0, 0, 100, 20, L"a", L"tip A");
  auto* b = Add<CHyperLinkCtl>(200, 0, 100, 20, L"b", L"tip B");
  a->OnHover([&] { host_.Mark(L"move a"); });
  a->OnLeave([&] { host_.Mark(L"leave a"); });
  // The cursor handles are compared as WPARAM values, because that is how the host records them.
  const auto arrow = reinterpret_cast<platform::WPARAM>(platform::LoadCursor(platform::IDC_ARROW));
  const auto hand = reinterpret_cast<platform::WPARAM>(platform::LoadCursor(platform::IDC_HAND));

  list_.DispatchMouseMove(0, 10, 10);
  // OnHover runs on every move over a, but tooltip and cursor messages go out only when the
  // pointer enters a control.
  list_.DispatchMouseMove(0, 11, 10);  // still on a: no new tip or cursor
  list_.DispatchMouseMove(0, 210, 10);
  list_.DispatchMouseMove(0, 400, 10);  // onto nothing

  struct Expect {
    platform::UINT msg;
    platform::WPARAM wparam;
    std::wstring text;
  };
  // Marks from the callables are recorded with msg 0, in line with the sent messages, so the order
  // of callbacks and messages is checked as well. A tooltip wparam of 1 shows the tip and 0 hides
  // it. Moving from a to b goes through a full leave, hiding the tip and restoring the arrow,
  // before b's tip and hand cursor.
  const std::vector<Expect> expected = {
      {0, 0, L"move a"},         {UM_TOOLTIP, 1, L"tip A"},  {UM_SETCURSOR, arrow, L""},
      {0, 0, L"move a"},  // the second move on a
      {0, 0, L"leave a"},        {UM_TOOLTIP, 0, L""},       {UM_SETCURSOR, arrow, L""},
      {UM_TOOLTIP, 1, L"tip B"}, {UM_SETCURSOR, hand, L""},   // the link shows the hand
      {UM_TOOLTIP, 0, L""},      {UM_SETCURSOR, arrow, L""},  // leaving the link restores the arrow
  };
  const auto& seen = host_.seen();
  // The sizes must match exactly, so no other message may appear in the record.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].msg, expected[i].msg);
    EXPECT_EQ(seen[i].text, expected[i].text);
    // Marks carry no wparam or sent flag, so those fields are checked only for real messages.
    if (expected[i].msg != 0) {
      EXPECT_TRUE(seen[i].sent);
      EXPECT_EQ(seen[i].wparam, expected[i].wparam);
    }
  }
  EXPECT_EQ(list_.hover(), nullptr);
  EXPECT_EQ(b->state(), CButtonCtl::kStateNormal);
}

TEST_F(ControlEventsTest, OverlapsHiddenControlsAndTheDirectButtonRule) {
  auto* first = Add<CButtonCtl>(0, 0, 100, 40, L"first");
  auto* second = Add<CButtonCtl>(50, 0, 100, 40, L"second", L"tip");
  auto* hidden = Add<CStaticCtl>(0, 0, 200, 40, L"hidden", L"hidden tip");
  hidden->Show(false);
  int hidden_moves = 0;
  hidden->OnHover([&] { ++hidden_moves; });

  list_.DispatchMouseMove(0, 60, 10);
  // At x 60 the buttons overlap (0 to 100 and 50 to 150), and hover goes to the one added later.
  EXPECT_EQ(list_.hover(), second);  // the later one in document order
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 60, 10);
  // The press reaches every visible control under the point, here both buttons.
  EXPECT_TRUE(first->pressed());
  EXPECT_TRUE(second->pressed());
  list_.DispatchLButtonUp(0, 60, 10);
  // The release stops at the first "DirectButton": only `first` reports a click.
  const auto clicks = Posted(UM_CTL_CLICKED);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(ControlFromWParam(clicks[0].wparam), first);
  // second never gets a release, so it stays pressed.
  EXPECT_TRUE(second->pressed());
  EXPECT_EQ(hidden_moves, 0);
  for (const Seen& s : host_.Only(UM_TOOLTIP)) {
    EXPECT_NE(s.text, L"hidden tip");
  }
}

TEST_F(ControlEventsTest, HidingAPanelTakesItsButtonsOutOfReach) {
  CLayoutDocument doc;
  doc.LoadFromText(R"(<window><panel id="id_panel_main" left="0" top="262" width="652" height="150">
      <button id="id_install" left="174" top="32" width="304" height="40"/>
      <checkbox id="id_checkbox" left="24" top="104" width="200" height="20"/></panel></window>)");
  // Children are placed relative to the panel: the button spans x 174 to 478 and y 262 + 32 = 294
  // to 334, so (300, 310) falls inside it.
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, host_.hwnd(), true, 0, 0,
                                  &list_);
  auto* panel = list_.FindControl(L"id_panel_main");
  auto* install = list_.FindControl(L"id_install");
  ASSERT_NE(install, nullptr);
  install->Show(false);
  panel->Show(true);  // unchanged flag: nothing happens, the hidden button stays hidden
  EXPECT_FALSE(install->IsVisible());
  panel->Show(false);
  EXPECT_FALSE(list_.FindControl(L"id_checkbox")->IsVisible());
  // AnyAt is false at the button's point, so no visible control remains there.
  EXPECT_FALSE(list_.AnyAt(300, 310));
  list_.DispatchMouseMove(0, 300, 310);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 300, 310);
  list_.DispatchLButtonUp(0, 300, 310);
  EXPECT_TRUE(Posted(UM_CTL_CLICKED).empty());
  // Showing the panel shows every child again, the one hidden on its own included.
  panel->Show(true);
  EXPECT_TRUE(install->IsVisible());
  list_.DispatchMouseMove(0, 300, 310);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 300, 310);
  list_.DispatchLButtonUp(0, 300, 310);
  // The same clicks now give exactly one click notification, from the button shown again.
  EXPECT_EQ(Posted(UM_CTL_CLICKED).size(), 1u);
}

TEST_F(ControlEventsTest, InvalidateAsksForALayeredRepaintOrARectangle) {
  auto* layered = Add<CButtonCtl>(0, 0, 10, 10);
  // A layered control asks for a repaint by posting UM_LAYERED_PAINT with wparam 0 and lparam 100.
  // The Invalidate(false) that follows adds no second post.
  layered->Invalidate(true);
  layered->Invalidate(false);
  auto paints = Posted(UM_LAYERED_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].wparam, 0u);
  EXPECT_EQ(paints[0].lparam, 100);

  std::vector<UiRect> invalidated;
  // The rectangle invalidator is a static hook. While it is installed, it receives each
  // invalidated rectangle together with the window that owns it.
  CBaseElementCtl::SetRectInvalidator([&](platform::HWND owner, const UiRect& r) {
    EXPECT_EQ(owner, host_.hwnd());
    invalidated.push_back(r);
  });
  host_.Clear();
  layered->Invalidate(true);
  // The layered control still posts its repaint and never calls the rectangle hook.
  EXPECT_TRUE(invalidated.empty());
  CProgressCtl progress(host_.hwnd(), false);
  // Worked rectangle: x 22, y 322, width 607 and height 8 give right 22 + 607 = 629 and bottom 322
  // + 8 = 330. SetRect alone invalidates nothing; the single entry comes from SetProgress.
  progress.SetRect(22, 322, 607, 8);
  progress.SetProgress(0.5f);
  ASSERT_EQ(invalidated.size(), 1u);
  EXPECT_EQ(invalidated[0], (UiRect{22, 322, 629, 330}));
  EXPECT_EQ(Posted(UM_LAYERED_PAINT).size(), 1u);  // only the layered button's
  // Without an owner nothing is posted or invalidated.
  CButtonCtl orphan(nullptr, false);
  orphan.Invalidate(true);
  // The orphan has no owner window, so neither Invalidate nor NotifyClicked reaches the host or
  // the hook.
  orphan.NotifyClicked();
  EXPECT_EQ(invalidated.size(), 1u);
  // The hook is cleared so later tests don't call a lambda whose captured locals are gone.
  CBaseElementCtl::SetRectInvalidator(nullptr);
}

TEST_F(ControlEventsTest, LinksOpenTheirAddressAfterTheCallable) {
  auto* with_url = Add<CHyperLinkCtl>(0, 0, 100, 20, L"id_openurl");
  CLayoutDocument doc;
  doc.LoadFromText(
      R"(<link url="https://www.corvane.com/license.html" textAlignment="Right" samllfont="1"/>)");
  // The snippet carries no position, so SetRect places the link after parsing.
  with_url->ParseXml(doc.Root());
  with_url->SetRect(0, 0, 100, 20);
  auto* without_url = Add<CHyperLinkCtl>(0, 30, 100, 20, L"id_userinstall");
  std::vector<std::wstring> order;
  with_url->OnClick([&] { order.push_back(L"callable"); });
  int custom = 0;
  without_url->OnClick([&] { ++custom; });
  // The record of opened addresses is compared with its earlier size, so entries made elsewhere
  // don't affect the count.
  const size_t opened_before = platform::OpenedWebAddressesForTesting().size();

  list_.DispatchMouseMove(0, 5, 5);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 5, 5);
  list_.DispatchLButtonUp(0, 5, 5);
  for (const Seen& s : Posted(UM_CTL_CLICKED)) {
    // ControlFromWParam turns each posted wparam back into its control, and FireClick runs on it
    // as the host's handler would.
    ControlFromWParam(s.wparam)->FireClick();  // what the host does
  }
  const auto opened = platform::OpenedWebAddressesForTesting();
  ASSERT_EQ(opened.size(), opened_before + 1);
  EXPECT_EQ(opened.back(), L"https://www.corvane.com/license.html");
  EXPECT_EQ(order, std::vector<std::wstring>{L"callable"});
  EXPECT_EQ(with_url->text_format(), 6u);

  // The link without a url runs its callable and opens nothing, so the count stays one above its
  // earlier size.
  EXPECT_EQ(without_url->FireClick(), 0);
  EXPECT_EQ(custom, 1);
  EXPECT_EQ(platform::OpenedWebAddressesForTesting().size(), opened_before + 1);
}

TEST_F(ControlEventsTest, StaticsClickProgressIgnoresTheMouseAndRightClicksPost) {
  auto* label = Add<CStaticCtl>(0, 0, 100, 20, L"label");
  auto* progress = Add<CProgressCtl>(0, 30, 607, 8, L"progress");
  // No move comes before these presses, so dispatch works without a hover target.
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 5, 5);
  list_.DispatchLButtonUp(0, 5, 5);
  // (5, 32) lies on the progress bar, which posts nothing for the press or the release.
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 5, 32);
  list_.DispatchLButtonUp(0, 5, 32);
  list_.DispatchRButtonUp(0, 5, 5);
  list_.DispatchLButtonDblClk(platform::MK_LBUTTON, 5, 5);
  host_.Drain();
  std::vector<std::pair<platform::UINT, CBaseElementCtl*>> got;
  for (const Seen& s : host_.seen()) {
    // Layered paints caused by state changes are filtered out, so only notifications are compared.
    if (s.msg != UM_LAYERED_PAINT) {
      got.emplace_back(s.msg, ControlFromWParam(s.wparam));
    }
  }
  const std::vector<std::pair<platform::UINT, CBaseElementCtl*>> expected = {
      {UM_CTL_CLICKED, label}, {UM_CTL_RCLICKED, label}, {UM_CTL_CHANGED, label}};
  EXPECT_EQ(got, expected);
  (void)progress;
}

TEST_F(ControlEventsTest, TabListChecksOneTabAndShowsItsPage) {
  CLayoutDocument doc;
  doc.LoadFromText(R"(<window><tablist id="tabs" left="0" top="0" width="300" height="30">
      <tab id="t1" left="0" top="0" width="100" height="30"/><tab id="t2" left="100" top="0" width="100" height="30"/>
    </tablist><static id="p1"/><static id="p2"/></window>)");
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, host_.hwnd(), true, 0, 0,
                                  &list_);
  auto* tabs = dynamic_cast<CTabListCtl*>(list_.FindControl(L"tabs"));
  ASSERT_NE(tabs, nullptr);
  // BindPage ties each tab id to the page control that the tab shows.
  tabs->BindPage(L"t1", list_.FindControl(L"p1"));
  tabs->BindPage(L"t2", list_.FindControl(L"p2"));
  // A click on the second tab: down, up, then the tab tells its list.
  list_.DispatchMouseMove(0, 150, 10);
  list_.DispatchLButtonDown(platform::MK_LBUTTON, 150, 10);
  list_.DispatchLButtonUp(0, 150, 10);
  // The tabs are the tab list's first and second children, in document order.
  auto* t1 = dynamic_cast<CTabCtl*>(tabs->children().at(0));
  auto* t2 = dynamic_cast<CTabCtl*>(tabs->children().at(1));
  EXPECT_FALSE(t1->checked());
  EXPECT_TRUE(t2->checked());
  // Checking t2 unchecks t1 and hides t1's page.
  EXPECT_FALSE(list_.FindControl(L"p1")->IsVisible());
  EXPECT_TRUE(list_.FindControl(L"p2")->IsVisible());
  // A checked tab stays pressed when the pointer leaves it.
  list_.DispatchMouseMove(0, 500, 500);
  EXPECT_EQ(t2->state(), CButtonCtl::kStatePressed);
}

TEST_F(ControlEventsTest, TabWithoutItsOwnImageKeepsTheTabImage) {
  CLayoutDocument doc;
  doc.LoadFromText(R"(<window><tablist id="tabs" left="0" top="0" width="300" height="30">
      <tab id="t1" left="0" top="0" width="100" height="30"/>
      <tab id="t2" left="100" top="0" width="100" height="30" image="DLG_BTN_NORMAL"/>
    </tablist></window>)");
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, host_.hwnd(), true, 0, 0,
                                  &list_);
  auto* tabs = dynamic_cast<CTabListCtl*>(list_.FindControl(L"tabs"));
  ASSERT_NE(tabs, nullptr);
  CGDIResource* gdi = GetGDIResource();
  // Bitmaps are compared by pointer, which these checks can do only because LoadImage hands back
  // the same bitmap for the same name.
  const CGdiBitmap* tab_image = gdi->LoadImage(L"TABUPDATE", platform::kResourceTypeSkinImage);
  ASSERT_NE(tab_image, nullptr);
  // t1 has no image attribute and keeps the TABUPDATE image, while t2's own attribute replaces it.
  EXPECT_EQ(dynamic_cast<CTabCtl*>(tabs->children().at(0))->image(), tab_image);
  EXPECT_EQ(dynamic_cast<CTabCtl*>(tabs->children().at(1))->image(),
            gdi->LoadImage(L"DLG_BTN_NORMAL", platform::kResourceTypeSkinImage));
}

}  // namespace
