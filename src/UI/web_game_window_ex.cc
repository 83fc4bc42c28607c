// The main window: creation and initial states, the opening animation, the window messages, the
// shake, the banner and the prompts. The workflow's steps are in web_game_window_workflow.cc.
#include "UI/web_game_window_ex.h"

#include <algorithm>
#include <iterator>

#include "UI/ui_up_date.h"
#include "UI/workflow_log.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "platform/text_encoding.h"
#include "platform/ui/modal_layer.h"
#include "platform/ui/window_api.h"
#include "sysutil/machine_facts.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/check_box_ctl.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/layered_edit_ctl.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/ui_messages.h"

using platform::RECT;

namespace {

// The opening animation: how much the picture (grow phase) or the window (settle phase) differs
// from the window's own size at each tick, and its opacity in percent.
struct AnimationStep {
  // Added to the window's own width: in the grow phase it sizes the scaled snapshot, in the settle
  // phase the window itself.
  int delta;
  int percent;
};
// For a window 660 wide the grown width is 700, so the first frame shows the snapshot at (660 -
// 100) / 700 = 0.8 of full size at 35% opacity.
constexpr AnimationStep kFirstFrame{-100, 35};
// The same 660-wide window gives scales of about 0.81, 0.83, 0.87 and 0.93, then 700 / 700 = 1.0:
// the last delta equals kGrownBy, so the picture ends filling the grown window.
constexpr AnimationStep kGrowSteps[] = {{-94, 40}, {-77, 45}, {-49, 55}, {-10, 60}, {40, 65}};
// After the grow phase the window itself shrinks back: 660 becomes 686, 674, 666 and 662 wide, and
// a further tick restores 660 at full opacity.
constexpr AnimationStep kSettleSteps[] = {{26, 70}, {14, 75}, {6, 80}, {2, 90}};
// The picture is drawn into a window grown by this much on each axis.
constexpr int kGrownBy = 40;
// Smaller windows appear without the animation.
constexpr int kAnimationMinWidth = 150;
// Both limits must be met: a window 140 wide appears at once whatever its height.
constexpr int kAnimationMinHeight = 110;

// The banner area and its four images (resource type 6000).
constexpr UiRect kBannerRect{6, 6, 646, 262};
// Indexed by banner_index_ - 1, so banner_index_ runs from 1 to 4.
constexpr const wchar_t* kBannerImages[] = {L"APP", L"APP1", L"APP2", L"APP3"};
// The opacity of the incoming image at each fade tick; reaching 255 ends the fade.
constexpr int kBannerFade[] = {20, 50, 100, 150, 180, 220, 255};
constexpr int kSkinImageType = 6000;

// A rectangle changed by `delta` in width and height, half to each side (halves toward zero).
RECT Changed(const RECT& r, int delta) {
  // Delta 26 gives 13 per side, so the width grows by 26; delta 5 gives 2 per side and the width
  // grows by only 4; kGrownBy 40 gives 20 per side.
  const int half = delta / 2;
  return RECT{r.left - half, r.top - half, r.right + half, r.bottom + half};
}

}  // namespace

CWebGameWindowEx::CWebGameWindowEx() : CWebGameWindowEx(Options()) {}

CWebGameWindowEx::CWebGameWindowEx(Options options) : options_(std::move(options)) {
  // The prompt texts are read once, before anything can fail and need one.
  app::LoadPromptTexts();
  // Both helpers are given this window as the target of their reports; OnCloseMessage shuts both
  // down before the window goes.
  download_ = base::MakeRefCounted<net::PackageDownload>(this, options_.download);
  install_ = base::MakeRefCounted<install::PackageInstall>(this, options_.install);
}

CWebGameWindowEx::~CWebGameWindowEx() = default;

bool CWebGameWindowEx::CreateFromLayout(std::wstring_view layout) {
  // The layered main window needs a true-colour display before it is first shown.
  sysutil::EnsureTrueColorDisplay();
  // On failure no controls exist, so InitControls and the animation are skipped and the caller
  // gets false.
  if (CTransWindow::CreateFromLayout(nullptr, std::wstring(layout)) == nullptr)
    return false;
  // Controls get their starting states before the first paint, so the opening animation's snapshot
  // already shows them.
  InitControls();
  RECT rect;
  platform::GetWindowRect(hwnd(), &rect);
  if (rect.width() >= kAnimationMinWidth && rect.height() >= kAnimationMinHeight) {
    StartOpeningAnimation();
  } else {
    platform::ShowWindow(hwnd(), platform::SW_SHOW);
    RedrawLayered(100);
    // The unanimated path still calls OnShowFinished, so the startup checks run for small windows
    // too.
    OnShowFinished();
  }
  return true;
}

void CWebGameWindowEx::ShowExisting() {
  if (!IsWindow())
    return;
  // A minimized window is restored first; the redraw at 100% then repaints the layered window.
  if (platform::IsIconic(hwnd()))
    platform::ShowWindow(hwnd(), platform::SW_RESTORE);
  RedrawLayered(100);
}

// --- Controls ------------------------------------------------------------------------------------

CBaseElementCtl* CWebGameWindowEx::Control(const wchar_t* id) const {
  return FindControl(id);
}

void CWebGameWindowEx::ShowControl(const wchar_t* id, bool shown) {
  if (CBaseElementCtl* control = Control(id))
    control->Show(shown);
}

void CWebGameWindowEx::EnableControl(const wchar_t* id, bool enabled) {
  // Only a CButtonCtl is enabled or disabled; a missing id or another control type is silently
  // ignored.
  if (auto* button = dynamic_cast<CButtonCtl*>(Control(id)))
    button->SetEnabled(enabled);
}

bool CWebGameWindowEx::IsChecked(const wchar_t* id) const {
  auto* box = dynamic_cast<CCheckBoxCtl*>(Control(id));
  // A missing id or a control that is not a check box reads as unchecked.
  return box && box->GetCheck();
}

void CWebGameWindowEx::SetChecked(const wchar_t* id, bool checked) {
  if (auto* box = dynamic_cast<CCheckBoxCtl*>(Control(id))) {
    box->SetCheck(checked);
    // The repaint is requested explicitly so the new check state is visible at once.
    box->Invalidate(true);
  }
}

void CWebGameWindowEx::BindClick(const wchar_t* id, void (CWebGameWindowEx::*handler)()) {
  // The handler runs as a task of its own, not inside the control's click: a handler may open a
  // modal prompt, and while it is open the window can close and take its controls with it.
  if (CBaseElementCtl* control = Control(id)) {
    // The click only posts the handler to the current thread's loop, so the handler runs after the
    // control's click processing has returned.
    control->OnClick([this, handler] {
      base::MessageLoop::current()->PostTask(base::Bind(handler, base::Retained(this)));
    });
  }
}

void CWebGameWindowEx::InitControls() {
  const app::RunSettings& settings = app::GetRunSettings();
  if (CBaseElementCtl* version = Control(L"id_static_version")) {
    if (!settings.main_title.empty()) {
      version->SetTitle(settings.main_title);
      const UiRect r = version->GetRect();
      // A custom title gets a fixed width of 340 and keeps its height; otherwise the player
      // version is appended to the layout's own text.
      version->SetRect(r.left, r.top, 340, r.bottom - r.top);
    } else {
      version->SetTitle(version->GetTitle() + platform::AnsiToWide(settings.player_version));
    }
    version->Show(true);
  }
  ShowControl(L"id_panel_main", true);
  EnableControl(L"id_install", false);
  SetChecked(L"id_checkbox_savedata", true);
  // "id_checkbox_savedata" is checked but hidden, so IsChecked reads true for it even while the
  // user cannot see it.
  ShowControl(L"id_checkbox_savedata", false);
  SetChecked(L"id_checkbox", true);
  ShowControl(L"id_panel_userdef", false);
  SetChecked(L"id_checkbox_custom", true);
  ShowControl(L"id_userfold", false);
  ShowControl(L"id_btn_arrowup", false);
  SetChecked(L"id_checkbox_shortcut", true);
  SetChecked(L"id_checkbox_easymenu", true);
  SetChecked(L"id_checkbox_autorun", false);
  if (CBaseElementCtl* edit = Control(L"id_edit_installpath"))
    edit->SetTitle(settings.install_dir);
  // The download, shutdown, installing and complete panels start hidden; the workflow shows them
  // as its phases begin.
  for (const wchar_t* id :
       {L"id_panel_download", L"id_static_tryshutdown", L"id_static_installing", L"id_panel_complete"})
    ShowControl(id, false);

  // Every handler goes through BindClick, so each runs as a posted task; two pairs of controls
  // share a handler, and the install and custom-install buttons share OnInstallClicked.
  BindClick(L"id_close", &CWebGameWindowEx::OnCloseClicked);
  BindClick(L"id_btn_min", &CWebGameWindowEx::OnMinimizeClicked);
  BindClick(L"id_install", &CWebGameWindowEx::OnInstallClicked);
  BindClick(L"id_install_custom", &CWebGameWindowEx::OnInstallClicked);
  BindClick(L"id_checkbox", &CWebGameWindowEx::OnAgreementChanged);
  BindClick(L"id_checkbox_custom", &CWebGameWindowEx::OnCustomAgreementChanged);
  BindClick(L"id_userinstall", &CWebGameWindowEx::OnOpenCustomPanel);
  BindClick(L"id_btn_arrowdown", &CWebGameWindowEx::OnOpenCustomPanel);
  BindClick(L"id_userfold", &CWebGameWindowEx::OnCloseCustomPanel);
  BindClick(L"id_btn_arrowup", &CWebGameWindowEx::OnCloseCustomPanel);
  BindClick(L"id_btn_installdir", &CWebGameWindowEx::OnBrowseClicked);
  BindClick(L"id_btn_usenow", &CWebGameWindowEx::OnUseNowClicked);
}

// --- Opening animation ---------------------------------------------------------------------------

void CWebGameWindowEx::PlaceAround(const RECT& own, int delta) {
  const RECT r = Changed(own, delta);
  platform::SetWindowPos(hwnd(), nullptr, r.left, r.top, r.width(), r.height(),
                         platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

void CWebGameWindowEx::StartOpeningAnimation() {
  // Repaints already asked for would show the window unanimated; the snapshot replaces them.
  platform::MSG pending;
  // PM_REMOVE drains every queued UM_LAYERED_PAINT for this window; the loop stops as soon as none
  // is left.
  while (platform::PeekMessage(&pending, hwnd(), UM_LAYERED_PAINT, UM_LAYERED_PAINT, platform::PM_REMOVE)) {
  }
  // own_rect_ is the final size and position; every later step, grow or settle, is measured from
  // it.
  platform::GetWindowRect(hwnd(), &own_rect_);
  // Relayout with equal old and new sizes places the controls at the final size before the
  // snapshot is taken.
  controls().DispatchRelayout(own_rect_.width(), own_rect_.height(), own_rect_.width(), own_rect_.height());
  TakeSnapshot();
  // The window grows by 40 (20 per side) around its own place so the scaled picture has room to
  // grow past the final size.
  PlaceAround(own_rect_, kGrownBy);
  const double grown = own_rect_.width() + kGrownBy;
  PresentSnapshot((own_rect_.width() + kFirstFrame.delta) / grown, kFirstFrame.percent);
  platform::ShowWindow(hwnd(), platform::SW_SHOW);
  opening_step_ = 0;
  // opening_step_ counts the grow ticks from 0; each tick of kOpeningTickMs shows the next row of
  // kGrowSteps.
  platform::SetTimer(hwnd(), kOpeningTimerGrow, kOpeningTickMs);
}

void CWebGameWindowEx::OnOpeningTimer(platform::UINT_PTR id) {
  const double grown = own_rect_.width() + kGrownBy;
  if (id == kOpeningTimerGrow) {
    const AnimationStep& step = kGrowSteps[opening_step_];
    PresentSnapshot((own_rect_.width() + step.delta) / grown, step.percent);
    // After the fifth grow tick the grow timer is replaced by the settle timer and the counter
    // starts again at 0.
    if (++opening_step_ == static_cast<int>(std::size(kGrowSteps))) {
      platform::KillTimer(hwnd(), kOpeningTimerGrow);
      opening_step_ = 0;
      platform::SetTimer(hwnd(), kOpeningTimerSettle, kOpeningTickMs);
    }
    return;
  }
  const int settle_steps = static_cast<int>(std::size(kSettleSteps));
  // Settle ticks 0 to 3 resize the window, tick 4 restores the own size at 100%, and tick 5 stops
  // the timer, so the settle phase takes six ticks.
  if (opening_step_ < settle_steps) {
    PlaceAround(own_rect_, kSettleSteps[opening_step_].delta);
    RedrawLayered(kSettleSteps[opening_step_].percent);
  } else if (opening_step_ == settle_steps) {
    PlaceAround(own_rect_, 0);
    RedrawLayered(100);
  } else {
    platform::KillTimer(hwnd(), kOpeningTimerSettle);
    RedrawLayered(100);
    // Reached only on the last settle tick, so the startup checks wait for the animation to end.
    OnShowFinished();
    return;
  }
  ++opening_step_;
}

void CWebGameWindowEx::OnShowFinished() {
  // window_ready_ is set on the UI thread before the checks are posted to the file thread.
  window_ready_ = true;
  base::GetThreadLoop(base::kFileThread)
      ->PostTask(base::Bind(&CWebGameWindowEx::RunStartupChecks, base::Retained(this)));
}

// --- Window messages -----------------------------------------------------------------------------

bool CWebGameWindowEx::ProcessWindowMessage(platform::UINT msg,
                                            platform::WPARAM wparam,
                                            platform::LPARAM lparam,
                                            platform::LRESULT& result) {
  (void)lparam;
  // Messages this window leaves unhandled return false so the base class processes them.
  result = 0;
  switch (msg) {
    case platform::WM_TIMER:
      if (wparam == kOpeningTimerGrow || wparam == kOpeningTimerSettle) {
        OnOpeningTimer(wparam);
        return true;
      }
      if (wparam == kShakeTimer) {
        OnShakeTimer();
        return true;
      }
      return false;
    case UM_EDIT_CHECK:
      ValidateEditedPath();
      return true;
    case platform::WM_CLOSE:
      OnCloseMessage();
      return true;
    case platform::WM_DESTROY:
      platform::KillTimer(hwnd(), kShakeTimer);
      return false;  // the skinned window destroys its tooltip
    case platform::WM_SYSCOMMAND: {
      bool handled = true;
      // The low four bits of a WM_SYSCOMMAND value are used by the system, so they are masked off
      // before comparing with SC_ codes.
      OnSysCommand(wparam & 0xFFF0, &handled);
      return handled;
    }
    default:
      // The msg != 0 test keeps an unset taskbar_button_created_msg of 0 from matching WM_NULL.
      if (msg != 0 && msg == app::GetRunSettings().taskbar_button_created_msg)
        return true;
      return false;
  }
}

void CWebGameWindowEx::OnCloseMessage() {
  // The requests and the installation must not call into a window that is going.
  download_->Shutdown();
  install_->Shutdown();
  platform::KillTimer(hwnd(), kShakeTimer);
  // Controls are cleared before the native window is destroyed, and PostQuitMessage then ends this
  // thread's message loop.
  controls().Clear();
  DestroyNativeWindow();
  platform::PostQuitMessage(0);
}

void CWebGameWindowEx::OnSysCommand(platform::WPARAM command, bool* handled) {
  // handled stays true, so the maximize command never reaches the default handling.
  if (command == platform::SC_MAXIMIZE)
    return;  // swallowed: the window has one size
  if (command == platform::SC_RESTORE) {
    *handled = false;
    RedrawLayered(100);
    return;
  }
  if (command != platform::SC_CLOSE) {
    *handled = false;
    return;
  }
  WORKFLOW_LOG(true, "OnSysCommand()");
  // While any modal prompt layer is open, closing is left to the default handling instead of the
  // workflow's rules.
  if (platform::LayerDepth() != 0) {
    *handled = false;  // a prompt is open: the default handling
    return;
  }
  // Up to and including the download the user is asked; a refusal keeps the window, and acceptance
  // tells the download, sets closing_ (which stops the banner rotation) and closes at once.
  if (phase_ <= kPhaseDownloading) {
    if (!ShowPrompt(PromptKind::Ask, std::wstring(), std::wstring()))
      return;
    download_->DownLoadingAUserQuit();
    closing_ = true;
    OnCloseMessage();
  } else if (phase_ == kPhaseInstalling) {
    // During installation the window refuses to close and shakes instead.
    ShakeWindow();
  } else {
    // In later phases the close is posted, so it runs after the system command has been handled.
    base::MessageLoop::current()->PostTask(base::Bind(&CWebGameWindowEx::CloseNow, base::Retained(this)));
  }
}

void CWebGameWindowEx::OnMinimizeClicked() {
  platform::ShowWindow(hwnd(), platform::SW_MINIMIZE);
}

void CWebGameWindowEx::ResizeKeepingPlace(int width, int height) {
  platform::SetWindowPos(hwnd(), nullptr, 0, 0, width, height,
                         platform::SWP_NOMOVE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

// --- Shake ---------------------------------------------------------------------------------------

void CWebGameWindowEx::ShakeWindow() {
  // The window is brought to the front so the user sees it shake.
  platform::SetForegroundWindow(hwnd());
  platform::SetFocus(hwnd());
  platform::GetWindowRect(hwnd(), &shake_rect_);
  shake_steps_ = kShakeSteps;
  platform::SetTimer(hwnd(), kShakeTimer, kShakeTickMs);
}

void CWebGameWindowEx::OnShakeTimer() {
  if (shake_steps_ > 0) {
    --shake_steps_;
    // The window moves 2 pixels left, up, right and down in turn around the captured position;
    // shake_phase_ is not reset, so a new shake continues the cycle where the last one stopped.
    static constexpr int kDx[] = {-2, 0, 2, 0};
    static constexpr int kDy[] = {0, -2, 0, 2};
    platform::SetWindowPos(hwnd(), nullptr, shake_rect_.left + kDx[shake_phase_],
                           shake_rect_.top + kDy[shake_phase_], 0, 0,
                           platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
    shake_phase_ = (shake_phase_ + 1) % 4;
    return;
  }
  // After the last step the hint text is hidden and the window returns exactly to where it was
  // when the shake began.
  ShowControl(L"id_static_tryshutdown", false);
  platform::KillTimer(hwnd(), kShakeTimer);
  platform::SetWindowPos(hwnd(), nullptr, shake_rect_.left, shake_rect_.top, 0, 0,
                         platform::SWP_NOSIZE | platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

// --- Banner --------------------------------------------------------------------------------------

void CWebGameWindowEx::RotateBanner() {
  // Stopping here without reposting ends the rotation chain for good.
  if (closing_ || !IsWindow())
    return;
  int64_t next = kBannerStepDelayUs;
  if (!banner_fading_) {
    // The index cycles 1, 2, 3, 4, 1: 4 % 4 + 1 = 1; each new image starts its fade at opacity 20.
    banner_index_ = banner_index_ % 4 + 1;
    banner_alpha_ = kBannerFade[0];
    banner_fading_ = true;
  } else {
    // While fading the opacity is one of the table's values below the last.
    const int* step = std::find(std::begin(kBannerFade), std::end(kBannerFade), banner_alpha_);
    // From 220 the next value is 255, which ends the fade and waits kBannerRestDelayUs before the
    // next image.
    banner_alpha_ = step + 1 < std::end(kBannerFade) ? *(step + 1) : 255;
    if (banner_alpha_ == 255) {
      banner_fading_ = false;
      next = kBannerRestDelayUs;
    }
  }
  // The whole layered window is redrawn at full opacity; the banner's own opacity is applied in
  // DrawBackground.
  RedrawLayered(100);
  base::MessageLoop::current()->PostDelayedTask(
      base::Bind(&CWebGameWindowEx::RotateBanner, base::Retained(this)), next);
}

void CWebGameWindowEx::DrawBackground(cairo_t* dc) {
  CTransWindow::DrawBackground(dc);
  // The current banner is always shown; only its rotation depends on the "Rotational" setting.
  CGDIResource* gdi = GetGDIResource();
  const int current = banner_index_ - 1;
  const CGdiBitmap* image = gdi->LoadImage(kBannerImages[current], kSkinImageType);
  if (banner_fading_) {
    // (current + 3) % 4 is the image before the current one: with current 0 (APP), APP3 is drawn
    // underneath.
    const int previous = (current + 3) % 4;
    if (const CGdiBitmap* old = gdi->LoadImage(kBannerImages[previous], kSkinImageType))
      gdi->DrawImageIn(dc, old, kBannerRect, 0, 255);
    if (image)
      gdi->DrawImageIn(dc, image, kBannerRect, 0, banner_alpha_);
  } else if (image) {
    gdi->DrawImageIn(dc, image, kBannerRect, 0, 255);
  }
}

// --- Prompts -------------------------------------------------------------------------------------

bool CWebGameWindowEx::ShowPrompt(PromptKind kind,
                                  const std::wstring& message,
                                  const std::wstring& question) {
  // Stays false when the pop-up cannot be created, so a failed prompt counts as a refusal.
  bool accepted = false;
  {
    // The inner scope destroys the pop-up before OnPromptClosed runs, so the download resumes with
    // no prompt on screen.
    CUIUpDate prompt;
    prompt.set_kind(kind);
    if (prompt.CreateFromLayout(hwnd()) != nullptr) {
      // Empty texts leave the layout's own text in place.
      if (!message.empty())
        prompt.SetMessage(message);
      if (!question.empty())
        prompt.SetQuestion(question);
      accepted = prompt.DoModal();
    }
  }
  // A package that completed while the prompt was open is taken up now.
  if (download_)
    download_->OnPromptClosed();
  return accepted;
}

void CWebGameWindowEx::ShowNotice(const std::wstring& text) {
  ShowPrompt(PromptKind::Notice, text, std::wstring());
}

void CWebGameWindowEx::ShowFatalPrompt(const std::wstring& text) {
  ShowPrompt(PromptKind::Notice, text, std::wstring());
  // The close is posted, so it reaches OnCloseMessage through ProcessWindowMessage, which shuts
  // down the helpers and quits the loop.
  if (IsWindow())
    platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
}

void CWebGameWindowEx::ShowPromptAndClose(const std::string& prompt_key) {
  ShowFatalPrompt(app::GetPromptText(prompt_key));
}
