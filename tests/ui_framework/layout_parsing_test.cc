// Layouts: the value kinds and their defaults, the element table of the three factories, child
// coordinates inside panels, FindControl, malformed documents, and the shipped layouts.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/hyper_link_ctl.h"
#include "ui_framework/layout_document.h"
#include "ui_framework/layout_window_attributes.h"
#include "ui_framework/panel_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/tree_ctl.h"
#include "ui_framework/ui_test_support.h"

namespace {

// One element with one attribute, for the readers.
TiXmlElement Element(const char* name, const char* value) {
  // The tag name is fixed, and only the one attribute matters to the readers; a null value leaves
  // that attribute absent so that the missing case can be tested.
  TiXmlElement element("static");
  if (value) {
    element.SetAttribute(name, value);
  }
  return element;
}

TEST(LayoutValueTest, Colours) {
  // Red lands in the low byte and blue in the high one: 15, 25, 68 gives 0x0F, 0x19 and 0x44,
  // which is 0x0044190F. Exactly three parts are needed, otherwise the result is 0. Each part
  // keeps only its low 8 bits, so 300 gives 300 - 256 = 44 and -1 gives 0xFF. Spaces around a
  // number and text after it are passed over, and an empty part counts as 0.
  const struct {
    const char* text;
    ColorRef expected;
  } rows[] = {
      {"255,255,255", 0x00FFFFFF},
      {"255,255", 0},
      {"255,255,255,0", 0},
      {"300,0,0", 44},
      {"15,25,68", 0x0044190F},
      {" 12, 34 ,56x", 0x38220C},
      {",,255", 0x00FF0000},
      {"-1,0,0", 0xFF},
      // Parts beyond a 32-bit long saturate as that conversion does: the maximum's low 8 bits are
      // 255, the minimum's 0.
      {"4294967041,0,0", 0xFF},
      {"0,-4294967041,0", 0},
      {"0,0,99999999999999999999", 0x00FF0000},
      {"a,b,c", 0},
      {"", 0},
  };
  // ParseColour and ReadColour are held to the same table, so reading a present attribute must
  // give exactly what parsing its text gives.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CWindowCtlStyle::ParseColour(row.text), row.expected);
    const TiXmlElement e = Element("color", row.text);
    EXPECT_EQ(CWindowCtlStyle::ReadColour(&e, "color"), row.expected);
  }
  // An absent attribute reads as 0, the same as an empty one.
  const TiXmlElement missing = Element("color", nullptr);
  EXPECT_EQ(CWindowCtlStyle::ReadColour(&missing, "color"), 0u);
}

TEST(LayoutValueTest, IntegersAndRectangles) {
  // Numbers are read as 32-bit values: 2248146944 keeps its bits as 0x86000000, and 4294967297,
  // which is 2^32 + 1, keeps only its low 32 bits and gives 1. A colour part saturates instead.
  // Leading spaces and a plus sign are accepted, reading stops at the first non-digit, and text
  // with no digits gives 0.
  const struct {
    const char* text;
    std::uint32_t bits;
  } ints[] = {
      {"2248146944", 0x86000000u},
      {"-5", static_cast<std::uint32_t>(-5)},
      {"12px", 12},
      {"px", 0},
      {"", 0},
      {"  7", 7},
      {"4294967297", 1},
      {"+3", 3},
  };
  for (const auto& row : ints) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(static_cast<std::uint32_t>(CWindowCtlStyle::ParseInt(row.text)), row.bits);
  }
  // A rectangle needs exactly four comma-separated numbers, kept in the order written; three or
  // five numbers give an empty UiRect.
  EXPECT_EQ(CWindowCtlStyle::ParseRect("10,10,10,10"), (UiRect{10, 10, 10, 10}));
  EXPECT_EQ(CWindowCtlStyle::ParseRect("3,6,3,6"), (UiRect{3, 6, 3, 6}));
  EXPECT_EQ(CWindowCtlStyle::ParseRect("1,2,3"), UiRect{});
  EXPECT_EQ(CWindowCtlStyle::ParseRect("1,2,3,4,5"), UiRect{});
}

TEST(LayoutValueTest, AlignmentWordsAreExactAndCaseSensitive) {
  // Only the five exact lower-case words are recognised, numbered 1 to 5 in the order left, top,
  // right, bottom, center, and top and bottom are accepted even for xAlignment; any other text, an
  // empty value or a missing attribute gives the default passed in, here 1.
  const struct {
    const char* value;
    int x_expected;
  } alignments[] = {{"left", 1},   {"top", 2},   {"right", 3}, {"bottom", 4}, {"center", 5},
                    {"Center", 1}, {"RIGHT", 1}, {"", 1},      {nullptr, 1}};
  for (const auto& row : alignments) {
    SCOPED_TRACE(row.value ? row.value : "(absent)");
    const TiXmlElement e = Element("xAlignment", row.value);
    EXPECT_EQ(CWindowCtlStyle::ReadAlignment(&e, "xAlignment", 1), row.x_expected);
  }
  const struct {
    // Unknown, wrong-case, empty or absent values give 4, the value of Left; each Right word is
    // its Left counterpart plus 2 (Right 6, RightTop 2, RightBottom 10), and Center alone gives 1.
    const char* value;
    unsigned expected;
  } text_alignments[] = {{"LeftTop", 0},      {"Left", 4},  {"LeftBottom", 8}, {"Center", 1},
                         {"RightBottom", 10}, {"Right", 6}, {"RightTop", 2},   {"center", 4},
                         {"left", 4},         {"", 4},      {nullptr, 4}};
  for (const auto& row : text_alignments) {
    SCOPED_TRACE(row.value ? row.value : "(absent)");
    const TiXmlElement e = Element("textAlignment", row.value);
    EXPECT_EQ(CWindowCtlStyle::ReadTextAlignment(&e, "textAlignment"), row.expected);
  }
  const struct {
    // Stretch words are matched exactly too: none 0, scale 1, fill 2; anything else, Fill
    // included, falls back to 0.
    const char* value;
    int expected;
  } stretches[] = {{"none", 0}, {"scale", 1}, {"fill", 2}, {"Fill", 0}, {"", 0}};
  for (const auto& row : stretches) {
    SCOPED_TRACE(row.value);
    const TiXmlElement e = Element("xStretch", row.value);
    EXPECT_EQ(CWindowCtlStyle::ReadStretch(&e, "xStretch"), row.expected);
  }
}

TEST(LayoutValueTest, CommonReaderFillsTheElementFieldsAndTheDesignRectangle) {
  CLayoutDocument doc;
  // One element goes through the common reader. The UTF-8 title becomes the wide string T followed
  // by U+00EF. The style text is read the way the integer parser reads it, so 2248146944 becomes
  // 0x86000000. Left 46 with width 40 gives the edges 46 and 86, and the design rectangle starts
  // out equal to the placed one.
  doc.LoadFromText(
      R"(<window><button id="id_x" name="n" title="Tï" tip="tip" style="2248146944" style_ex="8" left="46" top="6"
          width="40" height="40" xAlignment="right" yAlignment="center" xStretch="fill" yStretch="scale"/></window>)");
  CButtonCtl button(nullptr, true);
  button.ParseXml(doc.Root()->FirstChildElement());
  EXPECT_EQ(button.GetId(), L"id_x");
  EXPECT_EQ(button.GetName(), L"n");
  EXPECT_EQ(button.GetTitle(), L"T\u00ef");
  EXPECT_EQ(button.GetTip(), L"tip");
  EXPECT_EQ(button.style(), 0x86000000u);
  EXPECT_EQ(button.style_ex(), 8u);
  EXPECT_EQ(button.GetRect(), (UiRect{46, 6, 86, 46}));
  EXPECT_EQ(button.GetDesignRect(), button.GetRect());
  EXPECT_EQ(button.x_alignment(), 3);
  EXPECT_EQ(button.y_alignment(), 5);
  EXPECT_EQ(button.x_stretch(), 2);
  EXPECT_EQ(button.y_stretch(), 1);
  EXPECT_EQ(button.GetKindName(), L"DirectButton");
}

// A main-window layout whose last panel is never closed, as the original layouts were shipped.
constexpr char kUnclosedLastPanel[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    R"(<window width="652" height="412">
  <button id="id_close" left="46" top="6" width="40" height="40" xAlignment="right"/>
  <panel id="id_panel_main" left="0" top="262" width="652" height="150">
    <button id="id_install" left="174" top="32" width="304" height="40"/>
  </panel>
  <panel id="id_panel_userdef" left="0" top="262" width="652" height="254"><static id="id_a"/></panel>
  <panel id="id_panel_download" left="0" top="262" width="652" height="150"><progress id="id_p"/></panel>
  <panel id="id_panel_complete" left="0" top="262" width="652" height="150">
    <static id="id_static_complete" left="24" top="16" width="604" height="28"/>
    <button id="id_btn_usenow" left="174" top="60" width="304" height="40"/>
</window>
)";

// The document starts with a byte-order mark and an XML declaration and leaves its last panel
// open; in both cases the parser reports an error, yet the window root survives with all five
// top-level controls, the close button and four panels.
TEST(LayoutDocumentTest, AMalformedLayoutKeepsItsLastPanelAndItsChildren) {
  for (const bool with_window_end : {true, false}) {
    SCOPED_TRACE(with_window_end ? "closing window tag present" : "document cut after the last child");
    std::string text = kUnclosedLastPanel;
    if (!with_window_end) {
      // Cutting at the closing tag drops the tag and everything after it, so the text ends inside
      // the open panel.
      text = text.substr(0, text.find("</window>"));
    }
    CLayoutDocument doc;
    doc.LoadFromText(text);
    EXPECT_TRUE(doc.had_parse_error());
    ASSERT_NE(doc.WindowRoot(), nullptr);
    CElementList list;
    CControlFactory::CreateControls(doc.WindowRoot(), ControlContainer::kMainWindow, nullptr, true, 0, 0,
                                    &list);
    ASSERT_EQ(list.size(), 5u);
    auto* complete = dynamic_cast<CPanelCtl*>(list.FindControl(L"id_panel_complete"));
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->children().size(), 2u);
    CBaseElementCtl* use_now = list.FindControl(L"id_btn_usenow");
    ASSERT_NE(use_now, nullptr);
    // The top is the panel's 262 plus the button's own 60, so the unclosed panel still places its
    // children.
    EXPECT_EQ(use_now->GetRect().top, 322);
  }
}

TEST(LayoutDocumentTest, OnlyAWindowRootMakesAWindowAndMissingResourcesAreReported) {
  // A root counts as a window only when its tag is exactly window. A dialog root is parsed and
  // returned by Root but not by WindowRoot, and Window with a capital letter is refused. Text that
  // is not XML leaves no root, and an unknown resource name makes LoadFromResource return false
  // with no window root.
  CLayoutDocument dialog;
  dialog.LoadFromText(R"(<dialog width="10"><button id="id_b"/></dialog>)");
  EXPECT_NE(dialog.Root(), nullptr);
  EXPECT_EQ(dialog.WindowRoot(), nullptr);
  CLayoutDocument upper;
  upper.LoadFromText(R"(<Window width="10"/>)");
  EXPECT_EQ(upper.WindowRoot(), nullptr);
  CLayoutDocument empty;
  empty.LoadFromText("not xml at all");
  EXPECT_EQ(empty.Root(), nullptr);
  CLayoutDocument missing;
  EXPECT_FALSE(missing.LoadFromResource(L"NOSUCHLAYOUT"));
  EXPECT_EQ(missing.WindowRoot(), nullptr);
}

TEST(ControlFactoryTest, EachContainerAcceptsItsOwnTags) {
  // Each row gives a tag and whether the main window, the pop-up window and a panel accept it.
  // Tags are matched case-sensitively: panels accept GifAnim but refuse gifanim, and Button,
  // window and the empty tag are refused by all three.
  const struct {
    const char* tag;
    bool main, popup, panel;
  } rows[] = {
      {"button", 1, 1, 1},  {"clrmembutton", 0, 0, 1},  {"checkbox", 1, 1, 1},   {"radiobutton", 0, 0, 1},
      {"link", 1, 1, 1},    {"tab", 1, 0, 0},           {"static", 1, 1, 1},     {"progress", 1, 1, 1},
      {"GifAnim", 0, 0, 1}, {"goroundstatic", 0, 0, 1}, {"optionline", 1, 0, 0}, {"layedit", 1, 1, 1},
      {"edit", 0, 1, 1},    {"simedit", 0, 0, 1},       {"numedit", 0, 0, 1},    {"richedit", 0, 0, 1},
      {"hotkey", 1, 1, 1},  {"panel", 1, 1, 1},         {"tablist", 1, 1, 1},    {"tree", 0, 1, 0},
      {"Button", 0, 0, 0},  {"gifanim", 0, 0, 0},       {"window", 0, 0, 0},     {"", 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tag);
    EXPECT_EQ(CControlFactory::Accepts(ControlContainer::kMainWindow, row.tag), row.main);
    EXPECT_EQ(CControlFactory::Accepts(ControlContainer::kPopupWindow, row.tag), row.popup);
    EXPECT_EQ(CControlFactory::Accepts(ControlContainer::kPanel, row.tag), row.panel);
  }
}

TEST(ControlFactoryTest, RefusedTagsAreSkippedWithTheirSubtreeAndAcceptedOnesBuilt) {
  // "edit" comes from the edit part of the framework; a stand-in creator plays it here.
  CControlFactory::RegisterCreator("edit", [](platform::HWND owner, bool layered) {
    return std::make_unique<CStaticCtl>(owner, layered);
  });
  // Each element tests one rule: tree is accepted only by the pop-up window, edit by the pop-up
  // but not the main window, unknown by neither, and the tab list holds a tab and a button that is
  // not a tab.
  CLayoutDocument doc;
  doc.LoadFromText(R"(<window>
      <tree id="id_tree"><button id="id_inside_tree"/></tree>
      <edit id="id_edit"/>
      <unknown id="id_unknown"><button id="id_inside_unknown"/></unknown>
      <button id="id_button"/>
      <progress id="id_progress"/>
      <tablist id="id_tabs"><tab id="id_tab1"/><button id="id_not_a_tab"/></tablist>
    </window>)");
  CElementList main_list, popup_list;
  // The same tree is built twice, once for each window kind, so the two lists differ only in what
  // each container accepts.
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, nullptr, true, 0, 0, &main_list);
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kPopupWindow, nullptr, true, 0, 0,
                                  &popup_list);
  CControlFactory::RegisterCreator("edit", nullptr);

  // A refused element is skipped with its whole subtree: the main list keeps only the button, the
  // progress bar and the tab list, so the button inside the tree is dropped as well.
  EXPECT_EQ(main_list.FindControl(L"id_tree"), nullptr);
  EXPECT_EQ(main_list.FindControl(L"id_edit"), nullptr);
  EXPECT_NE(main_list.FindControl(L"id_button"), nullptr);
  EXPECT_EQ(main_list.size(), 3u);  // button, progress, tab list
  EXPECT_NE(dynamic_cast<CTreeCtl*>(popup_list.FindControl(L"id_tree")), nullptr);
  EXPECT_NE(popup_list.FindControl(L"id_edit"), nullptr);
  // The unknown element's button is missing from the pop-up list too, so an unknown tag drops its
  // children in each container tried.
  EXPECT_EQ(popup_list.FindControl(L"id_inside_unknown"), nullptr);
  // Windows give the layered flag to everything but the progress bar.
  EXPECT_TRUE(main_list.FindControl(L"id_button")->layered());
  // The progress bar is not layered in a window even though true is passed as the layered flag,
  // and it does not accept input.
  EXPECT_FALSE(main_list.FindControl(L"id_progress")->layered());
  EXPECT_FALSE(main_list.FindControl(L"id_progress")->AcceptsInput());
  // Tabs inside a tab list are not found by the window (its kind name is empty); only tabs count.
  EXPECT_EQ(main_list.FindControl(L"id_tab1"), nullptr);
  auto* tabs = dynamic_cast<CPanelCtl*>(main_list.FindControl(L"id_tabs"));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->children().size(), 1u);
}

TEST(ControlFactoryTest, PanelChildrenAreRelativeToThePanelAndFoundDepthFirst) {
  CLayoutDocument doc;
  // Two elements carry id_install and two carry dup, so the lookups below show which match the
  // search returns.
  doc.LoadFromText(R"(<window>
      <panel id="dup" left="10" top="262" width="600" height="150">
        <button id="id_install" left="174" top="32" width="304" height="40"/>
        <panel id="id_inner" left="5" top="5" width="100" height="50"><static id="dup" left="1" top="2"/></panel>
        <progress id="id_p" left="0" top="0"/>
      </panel>
      <button id="id_install" left="0" top="0" width="10" height="10"/>
    </window>)");
  CElementList list;
  CControlFactory::CreateControls(doc.Root(), ControlContainer::kMainWindow, nullptr, true, 0, 0, &list);
  CBaseElementCtl* install = list.FindControl(L"id_install");
  ASSERT_NE(install, nullptr);
  // A child's placed rectangle is its layout rectangle moved by the panel's corner: 10 + 174 =
  // 184, 262 + 32 = 294, 184 + 304 = 488, 294 + 40 = 334. Because this button is inside the first
  // panel, it is found before the top-level one at 0, 0.
  EXPECT_EQ(install->GetRect(), (UiRect{184, 294, 488, 334}));
  EXPECT_EQ(install->GetDesignRect().top, 32);  // the design rectangle keeps the layout's values
  // The first match of a depth-first walk wins: the nested static before both panels.
  CBaseElementCtl* dup = list.FindControl(L"dup");
  ASSERT_NE(dup, nullptr);
  // Both panel offsets add up for the static: 10 + 5 + 1 = 16 and 262 + 5 + 2 = 269. It is
  // returned rather than the outer panel with the same id, so a panel's descendants are searched
  // before the panel itself.
  EXPECT_EQ(dup->GetRect().left, 16);
  EXPECT_EQ(dup->GetRect().top, 269);
  EXPECT_EQ(list.FindControl(L"id_missing"), nullptr);
  // A panel passes its own layered flag to its children, the progress bar included.
  EXPECT_TRUE(list.FindControl(L"id_p")->layered());
}

// The shipped layouts carry the control ids, kinds, panels, sizes and places the installer uses.
TEST(ShippedLayoutTest, MainWindowsInEveryLanguage) {
  // Each of the nine main-window layouts must parse without error, render at 652 x 412 and carry
  // the ids checked below.
  const wchar_t* names[] = {L"UIMAINWINDOW",   L"ENGUIMAINWINDOW", L"JPUIMainWindow",
                            L"KRUIMainWindow", L"VNUIMainWindow",  L"TWUIMainWindow",
                            L"IDUIMAINWINDOW", L"THUIMAINWINDOW",  L"RUUIMainWindow"};
  for (const wchar_t* name : names) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    CLayoutDocument doc;
    ASSERT_TRUE(doc.LoadFromResource(name));
    EXPECT_FALSE(doc.had_parse_error()) << doc.parse_error_text();
    ui_test::RenderedLayout layout(name, ui_test::RenderedLayout::Kind::kMain);
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout.width(), 652);
    EXPECT_EQ(layout.height(), 412);
    const TiXmlElement* root = doc.WindowRoot();
    EXPECT_EQ(static_cast<std::uint32_t>(CWindowCtlStyle::ReadInt(root, "style")), 0x86000000u);

    auto close = dynamic_cast<CButtonCtl*>(layout.Find(L"id_close"));
    ASSERT_NE(close, nullptr);
    close->Relayout(652, 412, 652, 412);
    EXPECT_EQ(close->GetRect().left, 606);
    EXPECT_NE(dynamic_cast<CButtonCtl*>(layout.Find(L"id_btn_min")), nullptr);
    EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_version")), nullptr);
    for (const wchar_t* panel :
         {L"id_panel_main", L"id_panel_userdef", L"id_panel_download", L"id_panel_complete"}) {
      auto* p = dynamic_cast<CPanelCtl*>(layout.Find(panel));
      ASSERT_NE(p, nullptr);
      // All four panels start at y 262, so they share the same place in the window.
      EXPECT_EQ(p->GetRect().top, 262);
    }
    auto* install = dynamic_cast<CButtonCtl*>(layout.Find(L"id_install"));
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(install->GetRect().width(), 304);
    EXPECT_EQ(install->GetRect().height(), 40);
    EXPECT_FALSE(install->GetTitle().empty());
    EXPECT_NE(dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox")), nullptr);
    EXPECT_NE(dynamic_cast<CHyperLinkCtl*>(layout.Find(L"id_openurl")), nullptr);
    EXPECT_NE(dynamic_cast<CButtonCtl*>(layout.Find(L"id_install_custom")), nullptr);
    EXPECT_NE(dynamic_cast<CButtonCtl*>(layout.Find(L"id_btn_installdir")), nullptr);
    EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_patherror")), nullptr);
    EXPECT_NE(dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox_custom")), nullptr);
    auto* progress = dynamic_cast<CProgressCtl*>(layout.Find(L"id_progress_download"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->bar_length(), 607);
    for (const wchar_t* id : {L"id_static_downing", L"id_static_installing", L"id_static_downing_size",
                              L"id_static_tryshutdown"}) {
      EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(id)), nullptr);
    }
    EXPECT_NE(dynamic_cast<CButtonCtl*>(layout.Find(L"id_btn_usenow")), nullptr);
    // The Russian main window differs: it has id_checkbox_savedata and lacks id_userinstall and
    // id_btn_arrowdown, which the other eight have.
    const bool russian = std::wstring(name) == L"RUUIMainWindow";
    EXPECT_EQ(layout.Find(L"id_checkbox_savedata") != nullptr, russian);
    EXPECT_EQ(layout.Find(L"id_userinstall") != nullptr, !russian);
    EXPECT_EQ(layout.Find(L"id_btn_arrowdown") != nullptr, !russian);

    // The path field is an edit of the custom panel: read from the document itself.
    const TiXmlElement* custom = nullptr;
    // Only the root's direct panel children are searched, and with no break the last panel with
    // that id wins if several share it.
    for (const TiXmlElement* e = root->FirstChildElement("panel"); e; e = e->NextSiblingElement("panel")) {
      if (e->Attribute("id") && std::string(e->Attribute("id")) == "id_panel_userdef") {
        custom = e;
      }
    }
    ASSERT_NE(custom, nullptr);
    // The sum reaches 516 only for a height of 254, so the custom panel reaches 104 pixels below
    // the window's height of 412.
    EXPECT_EQ(CWindowCtlStyle::ReadInt(custom, "height") + 262, 516);
    // The first layedit of that panel must be the path field, 328 x 32, with checkpath set to 1.
    const TiXmlElement* path = custom->FirstChildElement("layedit");
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path->Attribute("id"), "id_edit_installpath");
    EXPECT_EQ(CWindowCtlStyle::ReadInt(path, "width"), 328);
    EXPECT_EQ(CWindowCtlStyle::ReadInt(path, "height"), 32);
    EXPECT_EQ(CWindowCtlStyle::ReadInt(path, "checkpath"), 1);
  }
}

TEST(ShippedLayoutTest, PromptPopupsInEveryLanguage) {
  // Each prompt pop-up must parse cleanly, render at 492 x 244 and read as centred, with a
  // 41-pixel title and a frame.
  const wchar_t* names[] = {L"UICANNOTDOWN",   L"ENGUICANNOTDOWN", L"JPUICANNOTDOWN",
                            L"KRUICANNOTDOWN", L"VNUICANNOTDOWN",  L"TWUICANNOTDOWN",
                            L"IDUICANNOTDOWN", L"THUICANNOTDOWN",  L"RUUICANNOTDOWN"};
  for (const wchar_t* name : names) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    CLayoutDocument doc;
    ASSERT_TRUE(doc.LoadFromResource(name));
    EXPECT_FALSE(doc.had_parse_error()) << doc.parse_error_text();
    ui_test::RenderedLayout layout(name, ui_test::RenderedLayout::Kind::kPopup);
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout.width(), 492);
    EXPECT_EQ(layout.height(), 244);
    CLayoutWindowAttributes attributes;
    attributes.Read(doc.WindowRoot(), LayoutWindowKind::kPopupWindow, 0);
    EXPECT_EQ(attributes.title_height, 41);
    EXPECT_TRUE(attributes.center);
    EXPECT_NE(attributes.frame, nullptr);
    auto* panel = dynamic_cast<CPanelCtl*>(layout.Find(L"id_panel_quit"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->has_border());
    EXPECT_EQ(panel->back_colour(), MakeColorRef(15, 25, 68));
    for (const wchar_t* id : {L"id_btn_close", L"id_btn_ok", L"id_btn_cancal", L"id_btn_quit",
                              L"id_btn_later", L"id_btn_reboot"}) {
      EXPECT_NE(dynamic_cast<CButtonCtl*>(layout.Find(id)), nullptr);
    }
    EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_remind")), nullptr);
    EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_tip1")), nullptr);
    EXPECT_NE(dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_tip2")), nullptr);
    EXPECT_EQ(layout.Find(L"id_btn_faq"), nullptr);
    // The Russian pop-up lacks id_btn_website and has id_btn_goon and id_btn_backup instead; no
    // language has id_btn_faq.
    const bool russian = std::wstring(name) == L"RUUICANNOTDOWN";
    EXPECT_EQ(layout.Find(L"id_btn_website") != nullptr, !russian);
    EXPECT_EQ(layout.Find(L"id_btn_goon") != nullptr, russian);
    EXPECT_EQ(layout.Find(L"id_btn_backup") != nullptr, russian);
  }
}

// Every translated text of the shipped layouts can be drawn with the installed faces and fits its
// control on one line (the message areas of the pop-up wrap by design and are left out).
TEST(ShippedLayoutTest, EveryTextFitsItsControl) {
  // All eighteen layouts, nine main windows and nine pop-ups, are checked control by control.
  const struct {
    const wchar_t* name;
    ui_test::RenderedLayout::Kind kind;
  } layouts[] = {
      {L"UIMAINWINDOW", ui_test::RenderedLayout::Kind::kMain},
      {L"ENGUIMAINWINDOW", ui_test::RenderedLayout::Kind::kMain},
      {L"JPUIMainWindow", ui_test::RenderedLayout::Kind::kMain},
      {L"KRUIMainWindow", ui_test::RenderedLayout::Kind::kMain},
      {L"VNUIMainWindow", ui_test::RenderedLayout::Kind::kMain},
      {L"TWUIMainWindow", ui_test::RenderedLayout::Kind::kMain},
      {L"IDUIMAINWINDOW", ui_test::RenderedLayout::Kind::kMain},
      {L"THUIMAINWINDOW", ui_test::RenderedLayout::Kind::kMain},
      {L"RUUIMainWindow", ui_test::RenderedLayout::Kind::kMain},
      {L"UICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"ENGUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"JPUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"KRUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"VNUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"TWUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"IDUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"THUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
      {L"RUUICANNOTDOWN", ui_test::RenderedLayout::Kind::kPopup},
  };
  CGDIResource* gdi = GetGDIResource();
  for (const auto& layout_row : layouts) {
    ui_test::RenderedLayout layout(layout_row.name, layout_row.kind);
    ASSERT_TRUE(layout.ok());
    std::vector<CBaseElementCtl*> controls;
    // Collects every control and descends into each panel's children, so nested controls are
    // measured too.
    std::function<void(CElementList&)> walk = [&](CElementList& list) {
      for (size_t i = 0; i < list.size(); ++i) {
        controls.push_back(list.at(i));
        if (auto* panel = dynamic_cast<CPanelCtl*>(list.at(i))) {
          walk(panel->children());
        }
      }
    };
    walk(layout.controls());
    for (CBaseElementCtl* control : controls) {
      const std::wstring title = control->GetTitle();
      const std::wstring id = control->GetId();
      if (title.empty() || id == L"id_static_tip1" || id == L"id_static_tip2") {
        continue;
      }
      SCOPED_TRACE(std::string(layout_row.name, layout_row.name + wcslen(layout_row.name)) + " " +
                   std::string(id.begin(), id.end()));
      // Every character must have a glyph, whatever kind the control is.
      EXPECT_EQ(gdi->MissingGlyphs(nullptr, title), 0);
      const int room = control->GetRect().width();
      // The order of these checks decides which rule a control gets: the first dynamic_cast that
      // succeeds wins, and a control of none of these kinds is checked only for glyphs.
      if (dynamic_cast<CCheckBoxCtl*>(control)) {
        // Box 16, gap 5; the text box reaches 4 pixels past the control.
        EXPECT_LE(16 + 5 + gdi->MeasureText(title, nullptr), room + 4);
      } else if (auto* link = dynamic_cast<CHyperLinkCtl*>(control)) {
        EXPECT_LE(gdi->MeasureText(title, link->font()), room);
      } else if (auto* button = dynamic_cast<CButtonCtl*>(control)) {
        // A button's text must leave 8 pixels of its width free, so a 304-wide button allows text
        // up to 296 pixels.
        EXPECT_LE(gdi->MeasureText(title, button->font()), room - 8);
      } else if (auto* label = dynamic_cast<CStaticCtl*>(control)) {
        // The version label gets the version number appended at run time.
        const int extra = id == L"id_static_version" ? gdi->MeasureText(L"10.10.100", label->font()) : 0;
        EXPECT_LE(gdi->MeasureText(title, label->font()) + extra, room);
      }
    }
  }
}

}  // namespace
