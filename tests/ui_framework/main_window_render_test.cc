// Renderings of the main-window layouts composed by the skinned window base itself (the layered
// path into the headless window layer), kept in <build>/artifacts/ui_framework/window_*.png for a
// person to look at: each panel of the English and Chinese windows (the custom panel with its path
// field, which only the window base's edit registration makes), and every language's window in the
// state its controller gives it at creation.
#include <gtest/gtest.h>

#include <string>

#include "platform/resource.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/trans_window_ex.h"
#include "ui_framework/ui_messages.h"
#include "ui_framework/ui_test_support.h"
#include "window/window_test_support.h"

namespace {

// The main window's own drawing between background and controls is its banner.
class BannerWindow : public CTransWindowEx<BannerWindow> {
 protected:
  void DrawCaption(cairo_t* dc) override {
    CGDIResource* gdi = GetGDIResource();
    gdi->DrawImage(dc, gdi->LoadImage(L"APP", platform::kResourceTypeSkinImage), 6, 6, 640, 256,
                   CGDIResource::kModeAlphaBlend, 255);
  }
};

void Save(BannerWindow& window, const std::string& name) {
  window_test::PumpPending();
  const std::string path = ui_test::ArtifactDir() + "/window_" + name + ".png";
  EXPECT_TRUE(platform::SaveWindowPng(window.hwnd(), path)) << path;
}

// The controls' states as the main window's controller sets them when it is created: the main
// panel only, the agreement and shortcut boxes checked, Install disabled until the checks pass, the
// path field holding the install folder.
void ApplyInitialState(BannerWindow& window) {
  const auto show = [&](const wchar_t* id, bool visible) {
    if (CBaseElementCtl* control = window.FindControl(id)) {
      control->Show(visible);
    }
  };
  show(L"id_panel_main", true);
  for (const wchar_t* id : {L"id_panel_userdef", L"id_panel_download", L"id_panel_complete",
                            L"id_static_tryshutdown", L"id_static_installing", L"id_userfold",
                            L"id_btn_arrowup", L"id_checkbox_savedata", L"id_static_patherror"}) {
    show(id, false);
  }
  for (const wchar_t* id : {L"id_checkbox", L"id_checkbox_custom", L"id_checkbox_shortcut",
                            L"id_checkbox_easymenu", L"id_checkbox_savedata"}) {
    if (auto* box = dynamic_cast<CCheckBoxCtl*>(window.FindControl(id))) {
      box->SetCheck(true);
    }
  }
  if (auto* install = dynamic_cast<CButtonCtl*>(window.FindControl(L"id_install"))) {
    install->SetEnabled(false);
  }
  window.FindControl(L"id_edit_installpath")->SetTitle(L"C:\\Program Files\\Corvane");
}

void ShowPanel(BannerWindow& window, const wchar_t* panel) {
  for (const wchar_t* id :
       {L"id_panel_main", L"id_panel_userdef", L"id_panel_download", L"id_panel_complete"}) {
    window.FindControl(id)->Show(panel == std::wstring(id));
  }
}

TEST(MainWindowRenderTest, PanelsOfTheEnglishAndChineseWindows) {
  for (const auto& [resource, code] :
       {std::pair{L"ENGUIMAINWINDOW", "en"}, std::pair{L"UIMAINWINDOW", "cn"}}) {
    SCOPED_TRACE(code);
    BannerWindow window;
    ASSERT_NE(window.CreateFromLayout(nullptr, resource), nullptr) << window.creation_error();
    ApplyInitialState(window);
    Save(window, std::string(code) + "_main");

    // The custom panel: the window grows to 516 and the path field shows the install folder.
    // Opening the custom panel hides the path error; the folder is acceptable here.
    ShowPanel(window, L"id_panel_userdef");
    window.FindControl(L"id_static_patherror")->Show(false);
    auto* field = dynamic_cast<CLayeredEditCtl*>(window.FindControl(L"id_edit_installpath"));
    ASSERT_NE(field, nullptr);
    platform::RECT rect;
    platform::GetWindowRect(window.hwnd(), &rect);
    platform::SetWindowPos(window.hwnd(), nullptr, rect.left, rect.top, 652, 516,
                           platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
    Save(window, std::string(code) + "_custom");
    EXPECT_EQ(field->GetRect(), (UiRect{24, 306, 352, 338}));

    platform::SetWindowPos(window.hwnd(), nullptr, rect.left, rect.top, 652, 412,
                           platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
    ShowPanel(window, L"id_panel_download");
    window.FindControl(L"id_static_installing")->Show(false);
    dynamic_cast<CProgressCtl*>(window.FindControl(L"id_progress_download"))->SetProgress(0.42f);
    window.FindControl(L"id_static_downing_size")->SetTitle(L"126.4MB/301.9MB");
    platform::PostMessage(window.hwnd(), UM_LAYERED_PAINT, 0, 100);
    Save(window, std::string(code) + "_download");

    ShowPanel(window, L"id_panel_complete");
    Save(window, std::string(code) + "_complete");
  }
}

TEST(MainWindowRenderTest, EveryLanguageInItsInitialState) {
  for (const auto& [resource, code] : {std::pair{L"UIMAINWINDOW", "cn"}, std::pair{L"ENGUIMAINWINDOW", "en"},
                                       std::pair{L"JPUIMainWindow", "jp"}, std::pair{L"KRUIMainWindow", "kr"},
                                       std::pair{L"VNUIMainWindow", "vn"}, std::pair{L"TWUIMainWindow", "tw"},
                                       std::pair{L"IDUIMAINWINDOW", "id"}, std::pair{L"THUIMAINWINDOW", "th"},
                                       std::pair{L"RUUIMainWindow", "ru"}}) {
    SCOPED_TRACE(code);
    BannerWindow window;
    ASSERT_NE(window.CreateFromLayout(nullptr, resource), nullptr) << window.creation_error();
    // The close and minimise buttons sit at the right edge from the first size message on.
    EXPECT_EQ(window.FindControl(L"id_close")->GetRect().left, 606);
    ApplyInitialState(window);
    Save(window, std::string(code) + "_initial");
  }
}

}  // namespace
