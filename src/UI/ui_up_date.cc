/*
 * Implements the one-shot prompt pop-up on top of CTransWindow. CreateFromLayout picks the layout
 * resource for a language and, once the base class has built the window, OnAfterCreate binds the
 * buttons and applies the kind's show/hide lists, so set_kind must come before creation and
 * SetMessage/SetQuestion after it. A button stores its result in result_ and posts WM_CLOSE;
 * OnClose hands that value to EndModal and destroys the window, and DoModal turns it into true
 * only for 1. A pop-up closed any other way ends with the initial 0, a refusal.
 */
#include "UI/ui_up_date.h"

#include <string>

#include "app/language.h"
#include "app/log_assist.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "platform/shell_execute.h"
#include "platform/text_encoding.h"
#include "platform/ui/window_api.h"
#include "platform/ui/window_types.h"

namespace {

// SW_SHOWNORMAL: the browser window is shown normally.
constexpr int kShowNormal = 1;

}  // namespace

CUIUpDate::CUIUpDate() = default;

// Destroys the native window when the pop-up is dropped without having been closed, such as when
// DoModal was never reached.
CUIUpDate::~CUIUpDate() {
  DestroyNativeWindow();
}

std::wstring_view CUIUpDate::LayoutResourceFor(std::int32_t language_id) {
  return app::PromptDialogLayoutResource(language_id);
}

platform::HWND CUIUpDate::CreateFromLayout(platform::HWND owner) {
  // The parameterless overload always uses RunSettings::language_id; the second is for callers
  // that need another language.
  return CreateFromLayout(owner, app::GetRunSettings().language_id);
}

platform::HWND CUIUpDate::CreateFromLayout(platform::HWND owner, std::int32_t language_id) {
  const std::wstring resource(LayoutResourceFor(language_id));
  const platform::HWND hwnd = CTransWindow::CreateFromLayout(owner, resource);
  // The log names the resource and the kind so a missing layout for one language can be told apart
  // from a general failure.
  if (hwnd == nullptr) {
    CORVANE_LOG(true, "prompt window %s (kind %d) not created: %s", platform::WideToUtf8(resource).c_str(),
                static_cast<int>(kind_), creation_error().c_str());
  }
  return hwnd;
}

void CUIUpDate::OnAfterCreate() {
  // ApplyKind reads kind_ only here, so a set_kind after creation changes no control's visibility.
  BindButtons();
  ApplyKind();
}

void CUIUpDate::BindButtons() {
  // Ids the layout lacks are skipped, so a layout without, say, "id_btn_faq" still works.
  const auto bind = [this](const wchar_t* id, auto reaction) {
    if (CBaseElementCtl* button = FindControl(id)) {
      button->OnClick(CBaseElementCtl::PlainCallback(reaction));
    }
  };
  for (const wchar_t* id : {L"id_btn_ok", L"id_btn_quit", L"id_btn_goon", L"id_btn_reboot"}) {
    // All four accepting ids share one reaction: each stores 1 and closes, the value DoModal
    // compares with.
    bind(id, [this] { Finish(1); });
  }
  for (const wchar_t* id : {L"id_btn_close", L"id_btn_cancal", L"id_btn_later"}) {
    bind(id, [this] { Finish(0); });
  }
  // The addresses come from the prompt texts, not from the layout, so each language's text file
  // decides where they lead.
  bind(L"id_btn_faq", [this] { OpenPromptAddress("FAQUrl"); });
  bind(L"id_btn_website", [this] { OpenPromptAddress("OfficialUrl"); });
  // "id_btn_backup" has no reaction: it is shown, and pressing it changes nothing.
}

void CUIUpDate::ApplyKind() {
  // Shown ids are applied before hidden ones; no id appears in both lists of a kind, so the order
  // does not change the outcome.
  const PromptKindControls controls = ControlsOfPromptKind(kind_);
  for (std::wstring_view id : controls.shown) {
    if (CBaseElementCtl* control = FindControl(std::wstring(id))) {
      control->Show(true);
    }
  }
  for (std::wstring_view id : controls.hidden) {
    if (CBaseElementCtl* control = FindControl(std::wstring(id))) {
      control->Show(false);
    }
  }
}

void CUIUpDate::SetMessage(const std::wstring& text) {
  if (CBaseElementCtl* tip = FindControl(L"id_static_tip2")) {
    tip->SetTitle(text);
  }
}

void CUIUpDate::SetQuestion(const std::wstring& text) {
  if (CBaseElementCtl* tip = FindControl(L"id_static_tip1")) {
    tip->SetTitle(text);
  }
}

bool CUIUpDate::DoModal() {
  // False when CreateFromLayout returned null or the pop-up was already closed and destroyed.
  if (!IsWindow()) {
    // Nothing was asked, so nothing was accepted.
    CORVANE_LOG(true, "prompt window (kind %d) has no window to show; taken as a refusal",
                static_cast<int>(kind_));
    return false;
  }
  // The base class's modal result is the value passed to EndModal in OnClose, that is result_;
  // only 1 counts as accepted.
  return CTransWindow::DoModal() == 1;
}

void CUIUpDate::Finish(std::int32_t result) {
  // result_ must be set before the close is posted, because OnClose reads it; posting instead of
  // sending lets the click handler return before the controls are destroyed.
  result_ = result;
  platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
}

platform::LRESULT CUIUpDate::OnClose() {
  // The pop-up is used once: closing ends its modal run and destroys its controls and window.
  EndModal(result_);
  // Destroying here makes IsWindow false afterwards, so a second DoModal on the same object
  // returns false at once.
  DestroyNativeWindow();
  return 0;
}

void CUIUpDate::OpenPromptAddress(std::string_view prompt_key) {
  const std::wstring address = app::GetPromptText(prompt_key);
  const std::uint32_t outcome = platform::ShellExecute(L"open", address, L"", L"", kShowNormal);
  // ShellExecute reports failure with a value of 32 or less; the failure is only logged and the
  // pop-up stays open either way.
  if (outcome <= 32) {
    CORVANE_LOG(true, "prompt window: opening %s failed (%u)", platform::WideToUtf8(address).c_str(),
                outcome);
  }
}
