// Offscreen renderings of the shipped layouts, kept as artefacts for a person to look at: every
// panel of the English and the Chinese main window, and the prompt pop-up in each prompt kind.
// The assertions check that each view shows what it must (text on the buttons, nothing of the
// hidden panels).
#include <gtest/gtest.h>

#include <map>

#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/ui_test_support.h"

namespace {

using ui_test::Canvas;
using ui_test::RenderedLayout;

void ShowOnly(RenderedLayout& layout, const std::wstring& panel) {
  for (const wchar_t* id :
       {L"id_panel_main", L"id_panel_userdef", L"id_panel_download", L"id_panel_complete"}) {
    // Compares the text of the two strings, so the chosen panel is shown and the other three are
    // hidden. An id that matches none of them hides all four. Each of the four panels must be in
    // the layout.
    layout.Find(id)->Show(panel == id);
  }
}

void Set(RenderedLayout& layout, const wchar_t* id, bool visible) {
  // Unlike ShowOnly, an id the layout lacks is skipped.
  if (CBaseElementCtl* control = layout.Find(id)) {
    control->Show(visible);
  }
}

// The variance of the pixels in a box: text and edges give a lot, a flat fill none.
int Busy(const Canvas& c, const UiRect& r) {
  // Counts, row by row, the pixels that differ from their left neighbour, so the box's left column
  // is only ever the left side of a pair. A flat fill gives 0 and an empty or inverted box gives
  // 0. For {606, 6, 646, 46} there are 40 rows of 39 pairs, so at most 1560.
  int changes = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left + 1; x < r.right; ++x) {
      changes += c.Pixel(x, y) != c.Pixel(x - 1, y);
    }
  }
  return changes;
}

struct MainView {
  const char* name;
  const wchar_t* panel;
  // Used for both the relayout and the canvas. It is 516 for the custom view and 412 for the rest.
  int height;
};

void RenderMainWindow(const wchar_t* resource, const std::string& prefix) {
  // "download" and "installing" share the download panel. They differ only in which texts are
  // hidden and in the progress value.
  const MainView views[] = {{"main", L"id_panel_main", 412},
                            {"custom", L"id_panel_userdef", 516},
                            {"download", L"id_panel_download", 412},
                            {"installing", L"id_panel_download", 412},
                            {"complete", L"id_panel_complete", 412}};
  for (const MainView& view : views) {
    SCOPED_TRACE(view.name);
    // A fresh layout for each view, so shown states and texts from the previous view never carry
    // over.
    RenderedLayout layout(resource, RenderedLayout::Kind::kMain);
    ASSERT_TRUE(layout.ok());
    ShowOnly(layout, view.panel);
    // The controller's own initial states and texts.
    dynamic_cast<CStaticCtl*>(layout.Find(L"id_static_version"))
        ->SetTitle(layout.Find(L"id_static_version")->GetTitle() + L"7.1.0");
    dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox"))->SetCheck(true);
    dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox_custom"))->SetCheck(true);
    dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox_shortcut"))->SetCheck(true);
    dynamic_cast<CCheckBoxCtl*>(layout.Find(L"id_checkbox_easymenu"))->SetCheck(true);
    Set(layout, L"id_static_patherror", false);
    Set(layout, L"id_static_tryshutdown", false);
    // The fold control and the up arrow are shown only in the custom view.
    Set(layout, L"id_userfold", std::string(view.name) == "custom");
    Set(layout, L"id_btn_arrowup", std::string(view.name) == "custom");
    // Only the download and installing views set the progress; the others keep the layout's own
    // value.
    auto* progress = dynamic_cast<CProgressCtl*>(layout.Find(L"id_progress_download"));
    if (std::string(view.name) == "download") {
      Set(layout, L"id_static_installing", false);
      layout.Find(L"id_static_downing_size")->SetTitle(L"126.4MB/301.9MB");
      // 126.4 / 301.9 ≈ 0.4187, times 0.8 gives about 0.335.
      progress->SetProgress(0.8f * 126.4f / 301.9f);
    } else if (std::string(view.name) == "installing") {
      Set(layout, L"id_static_downing", false);
      Set(layout, L"id_static_downing_size", false);
      progress->SetProgress(0.856f);
    }
    // The width stays 652 in both pairs. The heights are 412 then 516 for the custom view, and 412
    // then 412 for the others.
    layout.controls().DispatchRelayout(652, 412, 652, view.height);

    // Sized like the relayout, so the painted coordinates are the ones the boxes below test.
    Canvas canvas(652, view.height);
    layout.Paint(canvas);
    const std::string path = ui_test::ArtifactDir() + "/" + prefix + "_" + view.name + ".png";
    ASSERT_TRUE(canvas.SavePng(path)) << path;

    // Window corners are transparent (rounded frame), the caption buttons are drawn.
    EXPECT_EQ(canvas.Pixel(0, 0), 0u);
    // Follows the view's height, so for the custom view this is (651, 515).
    EXPECT_EQ(canvas.Pixel(651, view.height - 1), 0u);
    // Only the pixel's top byte is checked.
    EXPECT_EQ(canvas.Pixel(326, 200) >> 24, 0xFFu);
    // At least 5 changes among the 1560 pairs of this 40 by 40 box.
    EXPECT_GT(Busy(canvas, UiRect{606, 6, 646, 46}), 4);
    // Each view's own content is there, the others' is not.
    const UiRect install_button{174, 294, 478, 334};
    if (std::string(view.name) == "main") {
      EXPECT_GT(Busy(canvas, install_button), 30);
    } else if (std::string(view.name) == "custom") {
      EXPECT_GT(Busy(canvas, UiRect{174, 408, 478, 448}), 30);  // the custom panel's Install
      EXPECT_GT(Busy(canvas, UiRect{362, 306, 458, 338}), 10);  // Browse
    } else if (std::string(view.name) == "complete") {
      EXPECT_GT(Busy(canvas, UiRect{174, 322, 478, 362}), 30);
      EXPECT_GT(Busy(canvas, UiRect{24, 278, 628, 306}), 20);
    } else {
      // Covers both the download and the installing view.
      EXPECT_GT(Busy(canvas, UiRect{595, 344, 650, 366}), 10);  // the percentage
      EXPECT_LT(Busy(canvas, UiRect{24, 368, 300, 386}), 5);    // nothing of the main panel's agreement row
    }
  }
}

TEST(LayoutRenderTest, EnglishMainWindowPanels) {
  // Writes five files named after the prefix and the view, for example main_en_custom.png.
  RenderMainWindow(L"ENGUIMAINWINDOW", "main_en");
}
TEST(LayoutRenderTest, ChineseMainWindowPanels) {
  RenderMainWindow(L"UIMAINWINDOW", "main_cn");
}
// The other seven languages, for the translators' eyes as much as for the checks.
TEST(LayoutRenderTest, OtherLanguagesMainWindowPanels) {
  const struct {
    const wchar_t* resource;
    const char* prefix;
  } rows[] = {{L"JPUIMainWindow", "main_jp"}, {L"KRUIMainWindow", "main_kr"}, {L"VNUIMainWindow", "main_vn"},
              {L"TWUIMainWindow", "main_tw"}, {L"IDUIMAINWINDOW", "main_id"}, {L"THUIMAINWINDOW", "main_th"},
              {L"RUUIMainWindow", "main_ru"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.prefix);
    // A fatal assertion inside RenderMainWindow returns from that call only. That skips the rest
    // of this language's views, and the loop goes on to the next language.
    RenderMainWindow(row.resource, row.prefix);
  }
}

// Which controls each prompt kind shows and hides, as the prompt dialog applies them.
struct PromptKindView {
  // Used to key the message map and to name the saved file.
  const char* name;
  std::vector<const wchar_t*> shown;
  std::vector<const wchar_t*> hidden;
};

const std::vector<PromptKindView>& PromptKinds() {
  // Built once on first call. In every kind, the two lists together name the same eleven ids, and
  // no id appears in both. So no prompt control is left at its layout default, and the order of
  // the two loops below does not matter.
  static const std::vector<PromptKindView> kinds = {
      {"ask",
       {L"id_btn_close", L"id_static_tip1", L"id_btn_ok", L"id_btn_cancal"},
       {L"id_btn_quit", L"id_static_tip2", L"id_btn_goon", L"id_btn_backup", L"id_btn_reboot",
        L"id_btn_later", L"id_btn_website"}},
      {"notice",
       {L"id_static_tip2", L"id_btn_quit"},
       {L"id_btn_ok", L"id_btn_cancal", L"id_static_tip1", L"id_btn_close", L"id_btn_goon", L"id_btn_backup",
        L"id_btn_reboot", L"id_btn_later", L"id_btn_website"}},
      {"dataloss",
       {L"id_btn_close", L"id_static_tip2", L"id_btn_goon", L"id_btn_backup"},
       {L"id_btn_quit", L"id_static_tip1", L"id_btn_ok", L"id_btn_cancal", L"id_btn_reboot", L"id_btn_later",
        L"id_btn_website"}},
      {"website",
       {L"id_btn_close", L"id_static_tip2", L"id_btn_website"},
       {L"id_btn_ok", L"id_btn_cancal", L"id_static_tip1", L"id_btn_goon", L"id_btn_backup", L"id_btn_reboot",
        L"id_btn_later", L"id_btn_quit"}},
      {"reboot",
       {L"id_static_tip2", L"id_btn_reboot", L"id_btn_later"},
       {L"id_btn_ok", L"id_btn_cancal", L"id_static_tip1", L"id_btn_close", L"id_btn_goon", L"id_btn_backup",
        L"id_btn_quit", L"id_btn_website"}},
  };
  return kinds;
}

void RenderPopups(const wchar_t* resource,
                  const std::string& prefix,
                  const std::map<std::string, std::wstring>& messages) {
  for (const PromptKindView& kind : PromptKinds()) {
    SCOPED_TRACE(kind.name);
    RenderedLayout layout(resource, RenderedLayout::Kind::kPopup);
    ASSERT_TRUE(layout.ok());
    for (const wchar_t* id : kind.shown) {
      Set(layout, id, true);
    }
    for (const wchar_t* id : kind.hidden) {
      Set(layout, id, false);
    }
    // Both tests give no "ask" entry, so in that kind id_static_tip2 keeps the layout's text, and
    // it is hidden there anyway. A key spelt differently from a kind name is never found and is
    // silently ignored.
    if (auto found = messages.find(kind.name); found != messages.end()) {
      layout.Find(L"id_static_tip2")->SetTitle(found->second);
    }
    // The pop-up has one fixed size, so both pairs are the same.
    layout.controls().DispatchRelayout(492, 244, 492, 244);
    Canvas canvas(492, 244);
    layout.Paint(canvas);
    const std::string path = ui_test::ArtifactDir() + "/" + prefix + "_" + kind.name + ".png";
    ASSERT_TRUE(canvas.SavePng(path)) << path;
    EXPECT_EQ(canvas.Pixel(0, 0), 0u);
    // The message area carries text in every kind; the close button only where the kind shows it.
    EXPECT_GT(Busy(canvas, UiRect{36, 75, 456, 159}), 20);
    // Read back from the control, so the check follows what the kind's lists actually applied.
    // Close is shown in "ask", "dataloss" and "website", and hidden in "notice" and "reboot".
    const bool close_shown = layout.Find(L"id_btn_close")->IsVisible();
    // 22 rows of 21 pairs. The count is streamed on failure to show how near it came to 4.
    const int close_busy = Busy(canvas, UiRect{460, 10, 482, 32});  // the glyph area
    EXPECT_EQ(close_busy > 4, close_shown) << close_busy;
  }
}

TEST(LayoutRenderTest, EnglishPromptInEveryKind) {
  // The map keys must match the names in PromptKinds exactly.
  RenderPopups(L"ENGUICANNOTDOWN", "popup_en",
               {{"notice",
                 L"Fail to install Corvane due to insufficient C Disk space. Please make sure you have at "
                 L"least 2G space available in C Disk."},
                {"dataloss", L"An earlier installation was found. Installing again removes its data."},
                {"website",
                 L"This installer needs 64-bit Windows. Please get the installer for your system from "
                 L"our website."},
                {"reboot", L"Please restart your computer to complete the installation."}});
}

TEST(LayoutRenderTest, ChinesePromptInEveryKind) {
  RenderPopups(L"UICANNOTDOWN", "popup_cn",
               {{"notice", L"C盘空间不足，无法安装 Corvane。请确保 C 盘至少有 2G 可用空间。"},
                {"dataloss", L"检测到已安装的版本，重新安装将清除原有数据。"},
                {"website", L"本安装程序需要 64 位 Windows，请到官方网站下载适合您系统的安装程序。"},
                {"reboot", L"请重新启动电脑以完成安装。"}});
}

}  // namespace
