// The main window's workflow: the start-up checks, the clicks, the download and installing views,
// the pseudo progress, the complete view, starting the product and closing.
#include <chrono>
#include <thread>

#include "UI/autorun.h"
#include "UI/backup_package.h"
#include "UI/desktop_shortcut.h"
#include "UI/install_path.h"
#include "UI/install_progress.h"
#include "UI/install_registry.h"
#include "UI/installer_analytics.h"
#include "UI/remove_previous.h"
#include "UI/web_game_window_ex.h"
#include "UI/workflow_log.h"
#include "analytics/analytics_reporter.h"
#include "app/config_file.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "net/download/package_files.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/shell_execute.h"
#include "platform/text_encoding.h"
#include "platform/ui/shell_dialogs.h"
#include "platform/ui/window_api.h"
#include "sysutil/os_version.h"
#include "ui_framework/progress_ctl.h"

namespace {

// The WOW64 probe is tried at most five times, 100 ms apart, so the start-up checks wait at most
// about half a second before going on without it.
constexpr int kWow64Attempts = 5;
constexpr auto kWow64RetryDelay = std::chrono::milliseconds(100);
// The product's command line is kept to this many characters.
constexpr size_t kMaxCommandLine = 2604;
// The folder picker's title, the same in every language.
constexpr wchar_t kBrowseTitle[] = L"请选择文件夹";

// Tasks that touch the controls or the controller's fields are posted to this loop; the file and
// probe work in this file runs on FileLoop.
base::MessageLoop* UiLoop() {
  return base::GetThreadLoop(base::kUiThread);
}
base::MessageLoop* FileLoop() {
  return base::GetThreadLoop(base::kFileThread);
}

// Every analytics event in this file goes through this one shared reporter.
event_track::AnalyticsReporter& Reporter() {
  return event_track::AnalyticsReporter::Get();
}

}  // namespace

// --- Start-up ("file_thread") --------------------------------------------------------------------

void CWebGameWindowEx::RunStartupChecks() {
  // The WOW64 query may fail while the system starts services; the first answer decides.
  for (int attempt = 0; attempt < kWow64Attempts; ++attempt) {
    // probe_ok is set by the probe itself; if all five attempts leave it false, RefreshIs64BitOs
    // is never called and OsIs64Bit answers from its earlier state.
    bool probe_ok = false;
    sysutil::ProbeWow64(&probe_ok);
    if (probe_ok) {
      sysutil::RefreshIs64BitOs();
      break;
    }
    std::this_thread::sleep_for(kWow64RetryDelay);
  }
  // Analytics start before any event below is posted, so the launch event and the fatal-prompt
  // exits are reported.
  ui::StartInstallerAnalytics();
  // On a 32-bit system the Official prompt is only queued: the checks below still run, and the
  // window closes once that prompt is answered.
  if (!sysutil::OsIs64Bit())
    UiLoop()->PostTask(base::Bind(&CWebGameWindowEx::ShowOfficialPrompt, base::Retained(this)));

  // CheckMachine fills verdict only with what a failed check needs (prompt text and exit reason);
  // on success it is unused.
  ui::CheckVerdict verdict;
  if (ui::CheckMachine(this, &verdict)) {
    Reporter().PostEvent("Downloader_Download_Launch", "Downloader_Download_Launch failed.");
    DetectPreviousInstall();
    std::wstring installed_version;
    // Read here on "file_thread"; the copy reaches installed_version_ on the UI thread, where
    // OnInstallFinished hands it to WriteAutorun.
    install::ReadInstalledVersion(&installed_version);
    UiLoop()->PostTask(
        base::BindLambda([self = base::scoped_refptr<CWebGameWindowEx>(this), installed_version] {
          self->installed_version_ = installed_version;
        }));
    download_->PreparePackage();
    // Posted after the ApplyPreviousInstall task that DetectPreviousInstall queued, so
    // StartAutoInstall already sees previous_install_ and the install directory.
    if (app::GetRunSettings().auto_install)
      UiLoop()->PostTask(base::Bind(&CWebGameWindowEx::StartAutoInstall, base::Retained(this)));
  } else {
    // verdict is captured by value because this frame ends before the UI thread runs the task.
    UiLoop()->PostTask(base::BindLambda([self = base::scoped_refptr<CWebGameWindowEx>(this), verdict] {
      self->prompt_text_ = verdict.prompt_text;
      self->exit_reason_ = verdict.exit_reason;
      self->ShowFatalPrompt(self->prompt_text_);
    }));
  }
  // Queued in both branches: the graphics tool is deleted 1.5 s (1500000 us) later, on this same
  // thread.
  FileLoop()->PostDelayedTask(base::BindFunction(&ui::DeleteOpenGlTool), kGraphicsToolLifetimeUs);
}

void CWebGameWindowEx::DetectPreviousInstall() {
  std::wstring folder;
  // A failed registry read is fatal: nothing is handed to install_ and ApplyPreviousInstall is not
  // posted, so this path never enables the Install button.
  if (!install::ReadInstalledPath(&folder)) {
    UiLoop()->PostTask(base::BindLambda([self = base::scoped_refptr<CWebGameWindowEx>(this)] {
      self->ShowFatalPrompt(app::GetPromptText("64error"));
    }));
    return;
  }
  // An empty path, or one that no longer names a folder, counts as no earlier installation; the
  // path is then cleared so install_ and the UI both receive an empty directory.
  const bool previous = !folder.empty() && platform::IsDirectory(folder);
  if (previous) {
    WORKFLOW_LOG(true, "%s%s", ui::ChineseLogText(L"Install Path Before：").c_str(),
                 platform::WideToAnsi(folder).c_str());
  } else {
    folder.clear();
  }
  install_->SetPreviousInstallDir(folder);
  // The controls belong to the UI thread: the changes go there, in order with what follows.
  UiLoop()->PostTask(
      base::Bind(&CWebGameWindowEx::ApplyPreviousInstall, base::Retained(this), previous, folder));
}

// --- Start-up results (UI thread) ----------------------------------------------------------------

void CWebGameWindowEx::ShowOfficialPrompt() {
  // The prompt's answer is ignored; closing the window after it ends the run whatever the user
  // chose.
  ShowPrompt(PromptKind::Website, app::GetPromptText("Official"), std::wstring());
  if (IsWindow())
    platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
}

// Runs once per start-up, from DetectPreviousInstall's posted task.
void CWebGameWindowEx::ApplyPreviousInstall(bool previous, std::wstring dir) {
  previous_install_ = previous;
  previous_install_dir_ = dir;
  // An earlier installation turns the main panel into a repair: the install goes to the old
  // folder, data is kept by default, and the custom-path controls are hidden.
  if (previous) {
    app::GetRunSettings().install_dir = dir;
    keep_data_ = true;
    ShowControl(L"id_userinstall", false);
    ShowControl(L"id_btn_arrowdown", false);
    if (CBaseElementCtl* install = Control(L"id_install")) {
      install->SetTitle(app::GetPromptText("Repair"));
      install->Invalidate(true);
    }
  }
  // Enabled in both cases, so the Install button only becomes usable once detection has finished.
  EnableControl(L"id_install", true);
}

void CWebGameWindowEx::StartAutoInstall() {
  // The user may have closed the window while this task waited in the queue.
  if (closing_)
    return;
  if (previous_install_)
    keep_data_ = true;
  EnterDownloadView();
  WORKFLOW_LOG(true, "upgrade install immediately");
  StartInstallWork();
}

// Runs on "file_thread", so the old files are gone before StartInstallWork is queued on the UI
// thread.
void CWebGameWindowEx::RemovePreviousThenInstall(bool keep) {
  install::RemovePrevious(keep ? install::KeepData::kYes : install::KeepData::kNo);
  UiLoop()->PostTask(base::Bind(&CWebGameWindowEx::StartInstallWork, base::Retained(this)));
}

// --- Clicks --------------------------------------------------------------------------------------

void CWebGameWindowEx::OnInstallClicked() {
  ui::CheckVerdict verdict;
  // Clicks before the opening animation has ended are refused by CheckDisplayReady.
  if (!ui::CheckDisplayReady(window_ready_, this, &verdict))
    return;
  // With the custom panel open, its own path and checks are used instead of the default directory.
  if (custom_panel_open_) {
    InstallFromCustomPanel();
    return;
  }
  const bool debug = app::GetRunSettings().debug;
  // Once set, upgrade_click_ stays true; OnInstallFinished uses it to tell WriteAutorun that an
  // installation was replaced.
  if (previous_install_)
    upgrade_click_ = true;
  if (!ui::CheckInstallDriveSpace(app::GetRunSettings().install_dir, this))
    return;
  // A fresh install goes straight to the download; only an upgrade may need the old installation
  // removed first.
  if (!upgrade_click_) {
    EnterDownloadView();
    WORKFLOW_LOG(debug, "User click to install immediately");
    StartInstallWork();
    return;
  }
  // A layout without the keep-data checkbox always keeps data; the removal is queued on
  // "file_thread" while the install work starts at once on this thread.
  if (!Control(L"id_checkbox_savedata")) {
    FileLoop()->PostTask(base::BindFunction(&install::RemovePrevious, install::KeepData::kYes));
    EnterDownloadView();
    WORKFLOW_LOG(debug, "User click to overlay installation");
    StartInstallWork();
    return;
  }
  bool keep = true;
  // Checked keeps data. Unchecked asks the DataLoss question: accepting removes the data,
  // cancelling leaves the window as it was.
  if (IsChecked(L"id_checkbox_savedata")) {
    keep_data_ = true;
  } else if (ShowPrompt(PromptKind::DataLoss, app::GetPromptText("Installed"), std::wstring())) {
    keep = false;
  } else {
    WORKFLOW_LOG(debug, "User click Cancel delete old data");
    return;
  }
  // The download view shows now, but StartInstallWork runs only after RemovePreviousThenInstall
  // has finished on "file_thread".
  EnterDownloadView();
  FileLoop()->PostTask(base::Bind(&CWebGameWindowEx::RemovePreviousThenInstall, base::Retained(this), keep));
}

void CWebGameWindowEx::OnAgreementChanged() {
  ui::CheckVerdict verdict;
  if (!ui::CheckDisplayReady(window_ready_, this, &verdict))
    return;
  // The agreement checkbox gates Install; the custom-install link is left alone when
  // ApplyPreviousInstall has hidden it.
  const bool accepted = IsChecked(L"id_checkbox");
  EnableControl(L"id_install", accepted);
  if (!previous_install_)
    EnableControl(L"id_userinstall", accepted);
}

void CWebGameWindowEx::OnCustomAgreementChanged() {
  ui::CheckVerdict verdict;
  if (!ui::CheckDisplayReady(window_ready_, this, &verdict))
    return;
  const bool accepted = IsChecked(L"id_checkbox_custom");
  // The main panel's checkbox mirrors the custom one, so both panels show the same agreement state
  // after switching back.
  SetChecked(L"id_checkbox", accepted);
  EnableControl(L"id_install", accepted);
  EnableControl(L"id_install_custom", accepted);
  if (!previous_install_)
    EnableControl(L"id_userinstall", accepted);
}

void CWebGameWindowEx::OnOpenCustomPanel() {
  ui::CheckVerdict verdict;
  if (!ui::CheckDisplayReady(window_ready_, this, &verdict))
    return;
  // The custom panel needs 516 px instead of 412; ResizeKeepingPlace keeps the window where it is.
  ResizeKeepingPlace(kWidth, kCustomHeight);
  ShowControl(L"id_panel_main", false);
  ShowControl(L"id_panel_userdef", true);
  // A stale path error from an earlier visit is hidden until the path is checked again.
  ShowControl(L"id_static_patherror", false);
  custom_panel_open_ = true;
}

void CWebGameWindowEx::OnCloseCustomPanel() {
  ResizeKeepingPlace(kWidth, kHeight);
  ShowControl(L"id_panel_main", true);
  ShowControl(L"id_panel_userdef", false);
  // The keep-data checkbox is hidden whenever the custom panel closes.
  ShowControl(L"id_checkbox_savedata", false);
  custom_panel_open_ = false;
}

void CWebGameWindowEx::OnBrowseClicked() {
  const std::optional<std::wstring> chosen = platform::BrowseForFolder(hwnd(), kBrowseTitle);
  // A cancelled dialog or an empty choice leaves the edited path untouched.
  if (!chosen || chosen->empty())
    return;
  CBaseElementCtl* edit = Control(L"id_edit_installpath");
  if (!edit)
    return;
  // The product folder is appended to the chosen folder, so the install goes into its own
  // subfolder.
  edit->SetTitle(ui::AppendProductFolder(*chosen, app::GetRunSettings().product_name));
  edit->Invalidate(true);
  ui::CheckVerdict verdict;
  // WarnIfFat32 may fill verdict with a prompt; only a non-empty text replaces prompt_text_.
  ui::WarnIfFat32(edit->GetTitle(), this, &verdict);
  if (!verdict.prompt_text.empty())
    prompt_text_ = verdict.prompt_text;
  const bool acceptable = ui::IsPathAcceptable(edit->GetTitle());
  ShowControl(L"id_static_patherror", !acceptable);
  // The main panel's Install button, as the browse step has always done.
  EnableControl(L"id_install", acceptable);
}

// Only meaningful while the custom panel is visible; at other times the typed text is not judged.
void CWebGameWindowEx::ValidateEditedPath() {
  CBaseElementCtl* panel = Control(L"id_panel_userdef");
  CBaseElementCtl* edit = Control(L"id_edit_installpath");
  if (!panel || !panel->IsVisible() || !edit)
    return;
  const bool in_error = ui::IsEditedPathInError(edit->GetTitle());
  ShowControl(L"id_static_patherror", in_error);
  EnableControl(L"id_install_custom", !in_error);
}

// Called through app::IMainWindow when the edit's pop-up has closed, to add the product folder to
// the path the user typed.
void CWebGameWindowEx::TakeInstallPathText() {
  if (CBaseElementCtl* edit = Control(L"id_edit_installpath")) {
    edit->SetTitle(ui::AppendProductFolder(edit->GetTitle(), app::GetRunSettings().product_name));
    edit->Invalidate(true);
  }
}

void CWebGameWindowEx::InstallFromCustomPanel() {
  CBaseElementCtl* edit = Control(L"id_edit_installpath");
  if (!edit)
    return;
  app::RunSettings& settings = app::GetRunSettings();
  // install_dir is replaced before the checks below, so it keeps the custom value even when they
  // stop the install.
  settings.install_dir = ui::TakeCustomInstallDir(edit->GetTitle());
  // A true result from CheckPathCharacters stops the install, as does a false one from
  // CheckInstallDriveSpace; both report to the user through this window.
  if (ui::CheckPathCharacters(settings.install_dir, this) ||
      !ui::CheckInstallDriveSpace(settings.install_dir, this))
    return;
  EnterDownloadView();
  StartInstallWork();
}

void CWebGameWindowEx::OnUseNowClicked() {
  // Set first so posted tasks such as WaitForPackageUrl and AdvanceInstallProgress stop, and the
  // package cleanup is queued before the window closes.
  closing_ = true;
  RegisterPackageCleanup();
  platform::ShowWindow(hwnd(), platform::SW_HIDE);
  const app::RunSettings& settings = app::GetRunSettings();
  WORKFLOW_LOG(settings.debug, "User click to start immediately");
  // The product takes no arguments here; the blank after the program stays, as in the shortcuts.
  std::wstring command = L"\"" + settings.install_dir + L"\\bin\\" + settings.product_exe + L"\" ";
  // Longer commands are cut to 2604 characters, the end of the program path included.
  if (command.size() > kMaxCommandLine)
    command.resize(kMaxCommandLine);
  WORKFLOW_LOG(true, "Startup Param:%s", platform::WideToAnsi(command).c_str());
  platform::LaunchOptions options;
  options.current_directory = settings.install_dir;
  platform::Process::Launch(command, options);
  // The window closes whether or not Launch started the product.
  platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
}

void CWebGameWindowEx::OnCloseClicked() {
  // Only before extraction may the user leave; the question asks about the running download only
  // in the downloading phase (an empty question otherwise).
  if (phase_ == kPhaseReady || phase_ == kPhaseDownloading) {
    const bool downloading = phase_ == kPhaseDownloading;
    const std::wstring question = downloading ? app::GetPromptText("Downloading") : std::wstring();
    if (!ShowPrompt(PromptKind::Ask, std::wstring(), question)) {
      // The package may have completed while the question was open.
      base::MessageLoop::current()->PostTask(
          base::Bind(&CWebGameWindowEx::EnterInstallingView, base::Retained(this)));
      return;
    }
    if (downloading) {
      // The download is stopped before the failure is reported, and the "Quit" reason differs by
      // phase: a download failure or an exit.
      download_->DownLoadingAUserQuit();
      ReportDownloadFailed("Quit");
    } else {
      ReportExit("Quit");
    }
    closing_ = true;
    platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
  } else if (phase_ == kPhaseInstalling) {
    // During installation Close only shakes the window; the id_close button is also disabled then.
    ShakeWindow();
  } else {
    CloseNow();
  }
}

// --- The run -------------------------------------------------------------------------------------

void CWebGameWindowEx::EnterDownloadView() {
  ShowControl(L"id_panel_main", false);
  ShowControl(L"id_panel_userdef", false);
  // The phase changes before the resize so that Close, if clicked meanwhile, already asks about
  // the download.
  phase_ = kPhaseDownloading;
  // Also brings the window back from the taller custom panel.
  ResizeKeepingPlace(kWidth, kHeight);
  RedrawLayered(100);
  ShowControl(L"id_panel_download", true);
  ShowControl(L"id_static_downing", true);
  ShowControl(L"id_static_tryshutdown", false);
  ShowControl(L"id_static_installing", false);
  // The banner starts rotating after one second and then reschedules itself.
  if (app::GetRunSettings().rotational) {
    base::MessageLoop::current()->PostDelayedTask(
        base::Bind(&CWebGameWindowEx::RotateBanner, base::Retained(this)), kBannerFirstDelayUs);
  }
}

void CWebGameWindowEx::StartInstallWork() {
  if (closing_)
    return;
  // The package URL may still be on its way; instead of failing, the work is retried every 200 ms
  // until it arrives.
  if (app::GetRunSettings().package_url.empty()) {
    base::MessageLoop::current()->PostDelayedTask(
        base::Bind(&CWebGameWindowEx::WaitForPackageUrl, base::Retained(this)), kUrlPollDelayUs);
    return;
  }
  ContinueInstallWork();
}

void CWebGameWindowEx::WaitForPackageUrl() {
  if (closing_)
    return;
  if (!app::GetRunSettings().package_url.empty()) {
    ContinueInstallWork();
    return;
  }
  // Logs once per empty poll, about five lines a second while the URL is missing.
  WORKFLOW_LOG(true, "Download URL Empty");
  base::MessageLoop::current()->PostDelayedTask(
      base::Bind(&CWebGameWindowEx::WaitForPackageUrl, base::Retained(this)), kUrlPollDelayUs);
}

void CWebGameWindowEx::ContinueInstallWork() {
  const app::RunSettings& settings = app::GetRunSettings();
  WORKFLOW_LOG(settings.debug, "start to CombineRealInstallPath");
  // The release folder: logged here, made on "file_thread"; install_dir keeps no trailing backslash.
  WORKFLOW_LOG(settings.debug, "%s%s", ui::ChineseLogText(L"释放路径拼装之前：").c_str(),
               platform::WideToAnsi(settings.install_dir).c_str());
  // The folder is made on "file_thread" and is not waited for before the download starts.
  FileLoop()->PostTask(base::BindFunction(&ui::CreateReleaseFolder, settings.install_dir));
  // A leftover backup package goes; whether it did never changes the run.
  install::CleanUpBackupPackage();
  // Set again here because the auto-install and upgrade paths reach this point through posted
  // tasks.
  phase_ = kPhaseDownloading;
  Reporter().PostEvent("Downloader_Download_Start", "Downloader_Download_Start failed.");
  download_->StartDownload();
}

void CWebGameWindowEx::SetDownloadProgress(float fraction) {
  // The download and the installing pseudo progress share one bar.
  SetProgress(fraction);
}

void CWebGameWindowEx::SetDownloadSizeText(const std::wstring& text) {
  if (CBaseElementCtl* size = Control(L"id_static_downing_size")) {
    size->SetTitle(text);
    size->Invalidate(true);
  }
}

void CWebGameWindowEx::SetProgress(float fraction) {
  // Values above 1 are dropped; 1.0 itself still reaches the bar.
  if (fraction > 1.0f)
    return;
  if (auto* progress = dynamic_cast<CProgressCtl*>(Control(L"id_progress_download")))
    progress->SetProgress(fraction);
}

void CWebGameWindowEx::ReportDownloadFailed(const std::string& fail_type) {
  Reporter().ReportEventAsync("Downloader_Download_Fail", "fail_type", fail_type);
}

void CWebGameWindowEx::ReportDownloadFinished() {
  Reporter().PostEvent("Downloader_Download_Finish", "Downloader_Download_Finish failed.");
}

void CWebGameWindowEx::OnDownloadFinished() {
  // download_finished_ lets EnterInstallingView proceed, either now or on the later call posted
  // after a declined Close question.
  download_finished_ = true;
  phase_ = kPhaseInstalling;
  EnterInstallingView();
}

bool CWebGameWindowEx::IsWindowEnabled() const {
  // False when the native window is gone or disabled; EnterInstallingView then waits for a later
  // call.
  return hwnd() != nullptr && platform::IsWindowEnabled(hwnd());
}

void CWebGameWindowEx::EnterInstallingView() {
  // The view can be asked for twice (the download's own hand-over and the answer to a Close
  // question); the package is extracted once.
  if (!download_finished_ || !IsWindowEnabled() || extraction_started_)
    return;
  // Set before any work, so a second call returns at the guard above and the package is extracted
  // only once.
  extraction_started_ = true;
  phase_ = kPhaseInstalling;
  ShowControl(L"id_static_downing", false);
  ShowControl(L"id_static_downing_size", false);
  ShowControl(L"id_static_installing", true);
  // Close is disabled for the whole installation and enabled again in OnInstallFinished.
  EnableControl(L"id_close", false);
  // The pseudo progress starts from kInstallProgressStart after 370 ms, while the extraction runs.
  base::MessageLoop::current()->PostDelayedTask(
      base::Bind(&CWebGameWindowEx::AdvanceInstallProgress, base::Retained(this), ui::kInstallProgressStart),
      kInstallProgressFirstDelayUs);
  install_->ExtractPackage();
}

void CWebGameWindowEx::AdvanceInstallProgress(float value) {
  // The chain of posted steps ends when the run closes or the installation reports it has
  // finished.
  if (closing_ || install_finished_)
    return;
  const ui::InstallProgressStep step = ui::NextInstallProgress(value);
  if (!step.show)
    return;  // the bar keeps its value; only the end of the installation moves it on
  SetProgress(value);
  base::MessageLoop::current()->PostDelayedTask(
      base::Bind(&CWebGameWindowEx::AdvanceInstallProgress, base::Retained(this), step.next), step.delay_us);
}

// Called once the package has been checked; success leads to the engine install, failure to a
// fatal prompt.
void CWebGameWindowEx::OnPackageVerified(bool success) {
  const app::RunSettings& settings = app::GetRunSettings();
  if (success) {
    // The chosen language is written to conf.ini in the data folder before the engine is
    // installed.
    app::CConfigFile::Get().Write(L"setting", L"language", settings.language_key,
                                  settings.data_dir + L"\\conf.ini");
    // The engine installs on "file_thread"; the bound reference keeps install_ alive until the
    // task has run.
    FileLoop()->PostTask(base::Bind(&install::PackageInstall::InstallEngine, base::Retained(install_.get())));
    return;
  }
  // Error code "201" is reported before the fatal prompt, whose closing ends the run.
  ReportInstallFailed("201");
  ShowFatalPrompt(app::GetPromptText("Fileoccupied"));
}

void CWebGameWindowEx::OnInstallFinished() {
  WORKFLOW_LOG(app::GetRunSettings().debug, "Start to set regedit");
  // Registry, compatibility layer, shortcut and autorun are written in this order on the UI thread
  // before the complete panel shows.
  install::WriteInstallRegistry();
  install::ClearCompatibilityLayer();
  install::CreateDesktopShortcut();
  install::WriteAutorun(installed_version_,
                        upgrade_click_ ? install::ReplacesInstall::kYes : install::ReplacesInstall::kNo);
  // From here a Close click calls CloseNow without asking.
  phase_ = kPhaseComplete;
  base::MessageLoop::current()->PostTask(
      base::Bind(&CWebGameWindowEx::SetProgress, base::Retained(this), 0.999f));
  ShowControl(L"id_panel_download", false);
  ShowControl(L"id_panel_complete", true);
  EnableControl(L"id_close", true);
  platform::ShowWindow(hwnd(), platform::SW_RESTORE);
  // The window is brought back and kept on top at the main panel's 652 x 412 size, without moving.
  platform::SetWindowPos(hwnd(), platform::HWND_TOPMOST, 0, 0, kWidth, kHeight, platform::SWP_NOMOVE);
  if (reboot_needed_)
    ShowRebootPrompt(app::GetPromptText("Reboot"));
}

void CWebGameWindowEx::ShowRebootPrompt(const std::wstring& text) {
  // The window is closed whatever the answer; only an accepted prompt restarts the machine at
  // once, through a hidden cmd.exe running shutdown.
  const bool restart = ShowPrompt(PromptKind::Reboot, text, std::wstring());
  if (IsWindow())
    platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
  if (restart)
    platform::ShellExecute(L"open", L"cmd.exe", L"/C shutdown /r /t 0", L"", platform::SW_HIDE);
  CloseNow();
}

void CWebGameWindowEx::CloseNow() {
  // Cleanup is registered even when the native window is already gone, so the package is still
  // dealt with when the loop exits.
  closing_ = true;
  RegisterPackageCleanup();
  if (!IsWindow())
    return;
  platform::ShowWindow(hwnd(), platform::SW_HIDE);
  platform::PostMessage(hwnd(), platform::WM_CLOSE, 0, 0);
}

void CWebGameWindowEx::RegisterPackageCleanup() {
  // Runs when the message loop exits, with the download's package folder and the package path
  // taken at the moment of registering.
  base::MessageLoop::current()->PostExitTask(
      base::BindFunction(&net::CleanupPackage, download_->package_dir(), app::GetRunSettings().package_path));
}

// --- Analytics -----------------------------------------------------------------------------------

void CWebGameWindowEx::ReportExit(const std::string& exit_reason) {
  // Asynchronous: the window may close before this event is sent.
  Reporter().ReportEventAsync("Downloader_Exit", "exit_reason", exit_reason);
}

void CWebGameWindowEx::ReportInstallFailed(const std::string& error_code) {
  Reporter().ReportEventAsync("Downloader_Install_Fail", "error_code", error_code);
}

bool CWebGameWindowEx::ReportInstallFinished() {
  // Unlike the other reports this one is synchronous and returns whether the event was sent.
  return Reporter().ReportEvent(event_track::kInstallFinishedEvent,
                                {{event_track::kActionKey, "Downloader_Install_Finish"}});
}

void CWebGameWindowEx::ShutDownAnalytics() {
  // After Stop, further events from this window are not expected to be reported.
  Reporter().Stop();
}
