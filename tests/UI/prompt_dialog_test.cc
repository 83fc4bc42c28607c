// The prompt dialog on the headless window layer: each kind's visible buttons and the result its
// buttons give through the modal run, the web-site button that leaves the pop-up open, a pop-up that
// cannot be made, every prompt text of every language fitting the message boxes, and renderings of
// every kind in all nine languages (<build>/artifacts/ui/prompt_<language>_<kind>.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "UI/prompt_kind.h"
#include "UI/ui_up_date.h"
#include "app/log_assist.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "platform/resource.h"
#include "platform/shell_execute.h"
#include "platform/text_encoding.h"
#include "platform/ui/message_pump_for_ui.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/static_ctl.h"
#include "ui_framework/ui_test_support.h"
#include "window/window_test_support.h"

namespace {

using platform::HWND;

struct Language {
  const char* code;
  std::int32_t language_id;
  const wchar_t* prompt_table;  // the Russian run reads the English table
};

const std::vector<Language>& Languages() {
  static const std::vector<Language> languages = {
      {"cn", 0, L"PROMPTINFO"},    {"en", 1, L"ENGPROMPTINFO"}, {"kr", 2, L"KRPROMPTINFO"},
      {"jp", 3, L"JPPROMPTINFO"},  {"vn", 4, L"VNPROMPTINFO"},  {"ru", 5, L"ENGPROMPTINFO"},
      {"th", 11, L"THPROMPTINFO"}, {"id", 13, L"IDPROMPTINFO"}, {"tw", 14, L"TWPROMPTINFO"},
  };
  return languages;
}

// The texts of a prompt table resource ("Key=\"text\"" lines of its INFO section).
std::map<std::string, std::wstring> PromptTable(const wchar_t* resource) {
  std::map<std::string, std::wstring> texts;
  auto bytes = platform::FindResource(resource, L"XML");
  if (!bytes) {
    return texts;
  }
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line[0] == '[') {
      continue;
    }
    std::string value = line.substr(eq + 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
      value.pop_back();
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    texts[line.substr(0, eq)] = platform::Utf8ToWide(value);
  }
  return texts;
}

// Runs `body` on a UI loop (the prompt's modal run needs one) and returns when it has.
void OnUiLoop(const std::function<void()>& body) {
  platform::InstallMessagePumpForUI();
  base::MessageLoop loop(base::MessageLoop::Type::kUI);
  loop.PostTask(base::BindLambda([&] {
    body();
    loop.Quit();
  }));
  loop.Run();
}

// Clicks a control of the pop-up in the middle, as a person does (pointer over it, press, release).
void ClickControl(CUIUpDate& prompt, const wchar_t* id) {
  const UiRect r = prompt.FindControl(id)->GetRect();
  const platform::POINT point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  platform::InjectMouseMove(prompt.hwnd(), point);
  platform::InjectClick(prompt.hwnd(), point);
}

class PromptDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app::GetRunSettings().prompt_resource = L"ENGPROMPTINFO";
    app::WritePromptTableFile();
    app::LoadPromptTexts();
  }
  void SetUp() override {
    owner_ = window_test::CreateRecordingWindow(&owner_seen_, platform::WS_POPUP, nullptr, 0, 0, 652, 412);
    platform::ShowWindow(owner_, platform::SW_SHOW);
  }
  void TearDown() override {
    platform::DestroyWindow(owner_);
    window_test::PumpPending();
  }

  // Makes an English pop-up of `kind`, presses the buttons in `presses` one after another inside
  // the modal run, and returns DoModal's answer.
  bool Run(PromptKind kind,
           std::vector<const wchar_t*> presses,
           std::int32_t language_id = 1,
           const std::function<void(CUIUpDate&)>& between = nullptr) {
    bool accepted = false;
    OnUiLoop([&] {
      CUIUpDate prompt;
      prompt.set_kind(kind);
      EXPECT_NE(prompt.CreateFromLayout(owner_, language_id), nullptr) << prompt.creation_error();
      for (size_t i = 0; i < presses.size(); ++i) {
        base::MessageLoop::current()->PostTask(base::BindLambda([&prompt, &between, id = presses[i]] {
          if (between) {
            between(prompt);
          }
          ClickControl(prompt, id);
        }));
      }
      accepted = prompt.DoModal();
      EXPECT_FALSE(prompt.IsWindow());
      EXPECT_TRUE(platform::IsWindowEnabled(owner_));
    });
    return accepted;
  }

  window_test::Recorder owner_seen_;
  HWND owner_ = nullptr;
};

TEST_F(PromptDialogTest, EachKindShowsItsButtonsAndGivesItsResult) {
  const struct {
    const char* what;
    PromptKind kind;
    std::vector<const wchar_t*> presses;
    bool accepted;
  } rows[] = {
      {"Ask: Yes", PromptKind::Ask, {L"id_btn_ok"}, true},
      {"Ask: No", PromptKind::Ask, {L"id_btn_cancal"}, false},
      {"Ask: close", PromptKind::Ask, {L"id_btn_close"}, false},
      {"Notice: OK", PromptKind::Notice, {L"id_btn_quit"}, true},
      {"DataLoss (English): close", PromptKind::DataLoss, {L"id_btn_close"}, false},
      {"Reboot: Restart", PromptKind::Reboot, {L"id_btn_reboot"}, true},
      {"Reboot: Later", PromptKind::Reboot, {L"id_btn_later"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Only the kind's own controls are visible while it runs.
    std::vector<std::wstring> visible;
    auto note_visible = [&](CUIUpDate& prompt) {
      visible.clear();
      for (const wchar_t* id :
           {L"id_btn_close", L"id_btn_ok", L"id_btn_cancal", L"id_btn_quit", L"id_btn_reboot",
            L"id_btn_later", L"id_btn_website", L"id_static_tip1", L"id_static_tip2"}) {
        if (CBaseElementCtl* control = prompt.FindControl(id); control != nullptr && control->IsVisible()) {
          visible.emplace_back(id);
        }
      }
    };
    EXPECT_EQ(Run(row.kind, row.presses, 1, note_visible), row.accepted);
    std::vector<std::wstring> expected;
    for (std::wstring_view id : ControlsOfPromptKind(row.kind).shown) {
      if (id != L"id_btn_goon" && id != L"id_btn_backup") {  // not in the English layout
        expected.emplace_back(id);
      }
    }
    std::sort(expected.begin(), expected.end());
    std::sort(visible.begin(), visible.end());
    EXPECT_EQ(visible, expected);
  }
}

TEST_F(PromptDialogTest, OfficialWebOpensTheAddressAndLeavesThePopupOpen) {
  const size_t opened_before = platform::OpenedAddresses().size();
  bool still_open_after_web = false;
  const bool accepted =
      Run(PromptKind::Website, {L"id_btn_website", L"id_btn_close"}, 1, [&](CUIUpDate& prompt) {
        still_open_after_web = prompt.IsWindow() && platform::IsWindowVisible(prompt.hwnd());
      });
  EXPECT_FALSE(accepted);
  EXPECT_TRUE(still_open_after_web);  // checked before the close button's press
  const auto opened = platform::OpenedAddresses();
  ASSERT_EQ(opened.size(), opened_before + 1);
  EXPECT_EQ(opened.back(), app::GetPromptText("OfficialUrl"));
}

TEST_F(PromptDialogTest, RussianDataLossContinuesAndBackUpDoesNothing) {
  EXPECT_TRUE(Run(PromptKind::DataLoss, {L"id_btn_backup", L"id_btn_goon"}, 5));
}

TEST_F(PromptDialogTest, AKindOutsideTheTableLeavesTheLayoutAsItIs) {
  OnUiLoop([&] {
    CUIUpDate prompt;
    prompt.set_kind(static_cast<PromptKind>(7));
    ASSERT_NE(prompt.CreateFromLayout(owner_, 1), nullptr);
    for (const wchar_t* id :
         {L"id_btn_ok", L"id_btn_quit", L"id_btn_website", L"id_static_tip1", L"id_btn_close"}) {
      EXPECT_TRUE(prompt.FindControl(id)->IsVisible()) << platform::WideToUtf8(id);
    }
  });
}

// Nothing asked is nothing accepted: DoModal of a pop-up that was never made refuses at once, with
// the owner left enabled, and the log says why.
TEST_F(PromptDialogTest, APopupThatCannotBeMadeIsARefusalAndIsLogged) {
  base::MessageLoop loop(base::MessageLoop::Type::kDefault);
  base::SetThreadLoop(base::kUiThread, &loop);
  simlog::LogAssist::Get().Init(3, "C:\\logs");
  loop.RunUntilIdle();
  CUIUpDate prompt;
  prompt.set_kind(PromptKind::Notice);
  EXPECT_EQ(prompt.CTransWindow::CreateFromLayout(owner_, L"NOPROMPTLAYOUT"), nullptr);
  EXPECT_FALSE(prompt.DoModal());
  EXPECT_TRUE(platform::IsWindowEnabled(owner_));
  loop.RunUntilIdle();
  simlog::LogAssist::Get().StopThread();
  base::SetThreadLoop(base::kUiThread, nullptr);
  std::ifstream in(std::filesystem::path(std::getenv("CORVANE_MACHINE")) / "drive_c" / "logs" / "0.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("prompt window (kind 1) has no window to show; taken as a refusal"), std::string::npos)
      << log;
}

// Every prompt text of every language, as a question (tip1) or a message (tip2), fits its box: the
// wrapped lines are no taller than the box, so nothing is cut.
TEST(PromptTextFitTest, EveryPromptOfEveryLanguageFitsTheMessageBoxes) {
  CGDIResource* gdi = GetGDIResource();
  for (const Language& language : Languages()) {
    ui_test::RenderedLayout layout(std::wstring(CUIUpDate::LayoutResourceFor(language.language_id)),
                                   ui_test::RenderedLayout::Kind::kPopup);
    ASSERT_TRUE(layout.ok()) << language.code;
    const auto texts = PromptTable(language.prompt_table);
    ASSERT_GT(texts.size(), 20u) << language.code;
    for (const wchar_t* box_id : {L"id_static_tip1", L"id_static_tip2"}) {
      auto* box = dynamic_cast<CStaticCtl*>(layout.Find(box_id));
      ASSERT_NE(box, nullptr);
      const UiRect rect = box->GetRect();
      for (const auto& [key, text] : texts) {
        if (key.ends_with("Url") || text.empty()) {
          continue;  // addresses are opened, never shown
        }
        SCOPED_TRACE(std::string(language.code) + " " + platform::WideToUtf8(box_id) + " " + key);
        EXPECT_EQ(gdi->MissingGlyphs(box->font(), text), 0);
        EXPECT_LE(gdi->MeasureWrappedHeight(text, box->font(), rect.width()), rect.height());
      }
    }
  }
}

// What a person sees: every kind in every language, composed by the window itself.
TEST_F(PromptDialogTest, RenderingsOfEveryKindInEveryLanguage) {
  const std::filesystem::path dir = std::filesystem::path(ui_test::ArtifactDir()).parent_path() / "ui";
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    PromptKind kind;
    const char* key;  // the text the installer puts in
  } kinds[] = {{"ask", PromptKind::Ask, nullptr},
               {"notice", PromptKind::Notice, "Fileoccupied"},
               {"dataloss", PromptKind::DataLoss, "Installed"},
               {"website", PromptKind::Website, "Official"},
               {"reboot", PromptKind::Reboot, "Reboot"}};
  for (const Language& language : Languages()) {
    const auto texts = PromptTable(language.prompt_table);
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(language.code) + " " + kind.name);
      CUIUpDate prompt;
      prompt.set_kind(kind.kind);
      ASSERT_NE(prompt.CreateFromLayout(owner_, language.language_id), nullptr);
      if (kind.key != nullptr) {
        auto found = texts.find(kind.key);
        ASSERT_NE(found, texts.end());
        prompt.SetMessage(found->second);
      }
      platform::ShowWindow(prompt.hwnd(), platform::SW_SHOW);
      window_test::PumpPending();
      const std::string path =
          (dir / ("prompt_" + std::string(language.code) + "_" + kind.name + ".png")).string();
      EXPECT_TRUE(platform::SaveWindowPng(prompt.hwnd(), path));
    }
  }
}

}  // namespace
