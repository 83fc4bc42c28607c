// Geometry of controls: re-layout for a parent's change of size, panels moving and re-laying out
// their children, inclusive hit testing.
#include <gtest/gtest.h>

#include "ui_framework/button_ctl.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/element_list.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/panel_ctl.h"

namespace {

// Parses the layout text and builds each accepted element as a main-window control with no owner
// window and the layered flag set; the caller owns the returned list and, through it, every
// control.
std::unique_ptr<CElementList> Build(const char* layout) {
  CLayoutDocument doc;
  doc.LoadFromText(layout);
  auto list = std::make_unique<CElementList>();
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, nullptr, true, 0, 0, list.get());
  return list;
}

// Worked cases for 652 x 412 to 800 x 516: right is placed at the parent width minus its left, 800
// - 46 = 754; bottom at the parent height minus its top, 516 - 30 = 486; centre at (800 - 100) / 2
// = 350 and (516 - 41) / 2 = 237, with the half pixel dropped; fill grows by the change, 100 + 104
// = 204; scale multiplies the current size, 100 * 800 / 652 = 122, and on the next step 122 * 700
// / 800 = 106, so truncation carries over from step to step.
TEST(RelayoutTest, AnchorsAndStretchesFollowTheParent) {
  auto list = Build(R"(<window>
      <button id="right" left="46" top="6" width="40" height="40" xAlignment="right"/>
      <button id="bottom" left="0" top="30" width="40" height="20" yAlignment="bottom"/>
      <button id="centre" left="0" top="0" width="100" height="41" xAlignment="center" yAlignment="center"/>
      <button id="fill" left="0" top="0" width="652" height="100" xStretch="fill" yStretch="fill"/>
      <button id="scale" left="0" top="0" width="100" height="50" xStretch="scale" yStretch="scale"/>
      <button id="plain" left="7" top="8" width="9" height="10"/>
    </window>)");
  // Old parent size (w0, h0) and new parent size (w, h) for one re-layout; the last step repeats
  // the size and must change nothing.
  struct Step {
    int w0, h0, w, h;
  };
  // Several resizes in a row: anchors stay stable, fill follows each change, scale keeps ratios.
  const Step steps[] = {
      {652, 412, 652, 412}, {652, 412, 800, 516}, {800, 516, 700, 412}, {700, 412, 700, 412}};
  const struct {
    int right_x, bottom_y, centre_x, centre_y, fill_w, fill_h, scale_w, scale_h;
  } expected[] = {
      {606, 382, 276, 185, 652, 100, 100, 50},
      {754, 486, 350, 237, 800, 204, 122, 62},
      {654, 382, 300, 185, 700, 100, 106, 49},
      {654, 382, 300, 185, 700, 100, 106, 49},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    list->DispatchRelayout(steps[i].w0, steps[i].h0, steps[i].w, steps[i].h);
    EXPECT_EQ(list->FindControl(L"right")->GetRect().left, expected[i].right_x);
    EXPECT_EQ(list->FindControl(L"right")->GetRect().width(), 40);
    EXPECT_EQ(list->FindControl(L"bottom")->GetRect().top, expected[i].bottom_y);
    EXPECT_EQ(list->FindControl(L"centre")->GetRect().left, expected[i].centre_x);
    EXPECT_EQ(list->FindControl(L"centre")->GetRect().top, expected[i].centre_y);
    EXPECT_EQ(list->FindControl(L"fill")->GetRect().width(), expected[i].fill_w);
    EXPECT_EQ(list->FindControl(L"fill")->GetRect().height(), expected[i].fill_h);
    EXPECT_EQ(list->FindControl(L"scale")->GetRect().width(), expected[i].scale_w);
    EXPECT_EQ(list->FindControl(L"scale")->GetRect().height(), expected[i].scale_h);
    // A control with no alignment or stretch keeps its layout place; UiRect holds edges, so 7 + 9
    // = 16 and 8 + 10 = 18.
    EXPECT_EQ(list->FindControl(L"plain")->GetRect(), (UiRect{7, 8, 16, 18}));
    // The design rectangle is never changed by a re-layout.
    EXPECT_EQ(list->FindControl(L"right")->GetDesignRect(), (UiRect{46, 6, 86, 46}));
  }
  // A parent of width 0 gives no scale ratio: the width is kept rather than divided by zero.
  list->DispatchRelayout(0, 0, 300, 300);
  EXPECT_EQ(list->FindControl(L"scale")->GetRect().width(), 106);
}

TEST(RelayoutTest, ACentredChildStaysCentredInAFillStretchedPanel) {
  auto list = Build(R"(<window>
      <panel id="p" left="0" top="262" width="652" height="150" xStretch="fill">
        <button id="b" left="174" top="32" width="304" height="40" xAlignment="center"/>
        <button id="r" left="50" top="0" width="40" height="40" xAlignment="right"/>
      </panel>
    </window>)");
  // Fill widens the panel from 652 to 852, and its children are placed against the new width: the
  // centred button at (852 - 304) / 2 = 274 with its top at 262 + 32 = 294, and the right-anchored
  // one at 852 - 50 = 802; shrinking back gives 174 and 602 again.
  list->DispatchRelayout(652, 412, 852, 412);
  const UiRect panel = list->FindControl(L"p")->GetRect();
  EXPECT_EQ(panel.width(), 852);
  EXPECT_EQ(panel.top, 262);
  EXPECT_EQ(list->FindControl(L"b")->GetRect(), (UiRect{274, 294, 578, 334}));
  EXPECT_EQ(list->FindControl(L"r")->GetRect().left, 802);
  list->DispatchRelayout(852, 412, 652, 412);
  EXPECT_EQ(list->FindControl(L"b")->GetRect().left, 174);
  EXPECT_EQ(list->FindControl(L"r")->GetRect().left, 602);
}

TEST(PanelGeometryTest, MovingAPanelMovesItsChildren) {
  auto list = Build(R"(<window>
      <panel id="p" left="0" top="262" width="652" height="150">
        <button id="b" left="174" top="32" width="304" height="40"/>
        <panel id="inner" left="10" top="10" width="100" height="40"><button id="c" left="1" top="1" width="5" height="5"/></panel>
      </panel>
    </window>)");
  auto* panel = list->FindControl(L"p");
  // SetRect takes left, top, width and height, so the panel moves by 10 and 10; its children move
  // with it, nested panels included, and the inner button goes from 11, 273 to 21, 283.
  panel->SetRect(10, 272, 652, 150);
  EXPECT_EQ(list->FindControl(L"b")->GetRect(), (UiRect{184, 304, 488, 344}));
  EXPECT_EQ(list->FindControl(L"c")->GetRect(), (UiRect{21, 283, 26, 288}));
  // SetRectEdges takes right and bottom instead of a size; returning to 0, 262 brings every child
  // back to its first place.
  panel->SetRectEdges(0, 262, 652, 412);
  EXPECT_EQ(list->FindControl(L"b")->GetRect().left, 174);
  EXPECT_EQ(list->FindControl(L"c")->GetRect().top, 273);
}

TEST(HitTestTest, BothEdgesAreInclusive) {
  CButtonCtl button(nullptr, true);
  // Width and height 40 from 606, 6 give a right edge of 646 and a bottom of 46, and both still
  // count as inside; one pixel beyond any edge misses.
  button.SetRect(606, 6, 40, 40);
  const struct {
    int x, y;
    bool hit;
  } rows[] = {{606, 6, true},  {646, 46, true},  {605, 20, false}, {647, 20, false},
              {620, 5, false}, {620, 47, false}, {626, 26, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    EXPECT_EQ(button.Contains(row.x, row.y), row.hit);
  }
  CElementList list;
  auto* hidden = list.Add(std::make_unique<CButtonCtl>(nullptr, true));
  hidden->SetRect(0, 0, 10, 10);
  // AnyAt does not find a hidden control; once it is shown, even its corner at 10, 10 is found,
  // and a visible control that refuses input is skipped.
  hidden->Show(false);
  EXPECT_FALSE(list.AnyAt(5, 5));
  hidden->Show(true);
  EXPECT_TRUE(list.AnyAt(10, 10));
  hidden->SetAcceptsInput(false);
  EXPECT_FALSE(list.AnyAt(5, 5));
}

}  // namespace
