// CWebGameWindowEx: the installer's main window and the controller of the whole run. It shows one
// of four panels of its layout (main, custom, download, complete), reacts to the user's clicks,
// runs the start-up checks once its opening animation has ended, drives the download
// (net::PackageDownload), the extraction and engine installation (install::PackageInstall) and the
// system integration, and offers to start the product. Every fatal failure ends in a prompt whose
// closing also closes the window, which ends the run.
//
//   app::StartupHooks hooks;
//   hooks.create_main_window = [] { return base::scoped_refptr<app::IMainWindow>(new CWebGameWindowEx); };
//
// Threads: the window, its controls and the controller's fields belong to the UI thread. The
// start-up checks, the earlier installation's detection and removal, and the graphics tool's
// deletion run on "file_thread"; what they change on screen is posted back to the UI thread in
// order. Events go to "io_thread". Tasks hold counted references to the object, so it outlives its
// native window until the last task has run.
#ifndef UI_WEB_GAME_WINDOW_EX_H_
#define UI_WEB_GAME_WINDOW_EX_H_

#include <cstdint>
#include <string>

#include "UI/install_window.h"
#include "UI/machine_checks.h"
#include "UI/package_install.h"
#include "UI/prompt_kind.h"
#include "app/main_window_seam.h"
#include "base/ref_counted.h"
#include "net/download/download_window.h"
#include "net/download/package_download.h"
#include "ui_framework/trans_window_ex.h"

class CBaseElementCtl;

class CWebGameWindowEx : public CTransWindowEx<CWebGameWindowEx>,
                         public base::RefCountedThreadSafe<CWebGameWindowEx>,
                         public app::IMainWindow,
                         public net::DownloadWindow,
                         public install::InstallWindow,
                         public ui::MachineCheckHost {
 public:
  // The workflow's phases.
  static constexpr int32_t kPhaseReady = 1;
  static constexpr int32_t kPhaseDownloading = 2;
  static constexpr int32_t kPhaseInstalling = 3;
  static constexpr int32_t kPhaseComplete = 4;

  // Window sizes of the panels.
  static constexpr int kWidth = 652;
  static constexpr int kHeight = 412;
  static constexpr int kCustomHeight = 516;

  // Native timers.
  static constexpr platform::UINT_PTR kShakeTimer = 16;
  static constexpr platform::UINT_PTR kOpeningTimerGrow = 480147;
  static constexpr platform::UINT_PTR kOpeningTimerSettle = 480148;
  static constexpr platform::UINT kOpeningTickMs = 30;
  static constexpr platform::UINT kShakeTickMs = 45;
  static constexpr int kShakeSteps = 11;

  // Delays, in microseconds.
  static constexpr int64_t kUrlPollDelayUs = 200000;
  static constexpr int64_t kInstallProgressFirstDelayUs = 370000;
  static constexpr int64_t kGraphicsToolLifetimeUs = 1500000;
  static constexpr int64_t kBannerFirstDelayUs = 1000000;
  static constexpr int64_t kBannerStepDelayUs = 100000;
  static constexpr int64_t kBannerRestDelayUs = 4000000;

  // Hooks that tests and the installer may set before the window is made.
  struct Options {
    net::PackageDownload::Options download;
    install::PackageInstall::Options install;
  };

  CWebGameWindowEx();
  explicit CWebGameWindowEx(Options options);

  // base::RefCountedThreadSafe and app::IMainWindow share the counted reference.
  void AddRef() const override { base::RefCountedThreadSafe<CWebGameWindowEx>::AddRef(); }
  void Release() const override { base::RefCountedThreadSafe<CWebGameWindowEx>::Release(); }

  // app::IMainWindow.
  bool CreateFromLayout(std::wstring_view layout) override;
  void ShowExisting() override;
  void TakeInstallPathText() override;

  // The skinned window's message map: offered every message after the controls.
  bool ProcessWindowMessage(platform::UINT msg,
                            platform::WPARAM wparam,
                            platform::LPARAM lparam,
                            platform::LRESULT& result);

  // net::DownloadWindow (UI thread).
  void SetDownloadProgress(float fraction) override;
  void SetDownloadSizeText(const std::wstring& text) override;
  void ReportDownloadFailed(const std::string& fail_type) override;
  void ReportDownloadFinished() override;
  void ShowPromptAndClose(const std::string& prompt_key) override;
  void OnDownloadFinished() override;
  bool IsWindowEnabled() const override;
  bool IsClosing() const override { return closing_; }

  // install::InstallWindow.
  void OnPackageVerified(bool success) override;
  void SetRebootNeeded() override { reboot_needed_ = true; }
  void SetInstallFinished() override { install_finished_ = true; }
  void SetProgress(float fraction) override;
  void OnInstallFinished() override;
  void ReportInstallFailed(const std::string& error_code) override;
  bool ReportInstallFinished() override;
  void ShutDownAnalytics() override;

  // ui::MachineCheckHost.
  void ReportExit(const std::string& exit_reason) override;
  void ShowNotice(const std::wstring& text) override;
  void ShowFatalPrompt(const std::wstring& text) override;

  // State, for tests and the input script's locator (UI thread).
  int32_t phase() const { return phase_; }
  bool window_ready() const { return window_ready_; }
  bool custom_panel_open() const { return custom_panel_open_; }
  bool keep_data() const { return keep_data_; }

 private:
  friend class base::RefCountedThreadSafe<CWebGameWindowEx>;
  ~CWebGameWindowEx() override;

  // --- Creation, animation and window messages (web_game_window_ex.cc) ---------------------------
  void InitControls();
  void BindClick(const wchar_t* id, void (CWebGameWindowEx::*handler)());
  void StartOpeningAnimation();
  void OnOpeningTimer(platform::UINT_PTR id);
  void PlaceAround(const platform::RECT& own, int delta);
  void OnShowFinished();
  void ShakeWindow();
  void OnShakeTimer();
  void OnCloseMessage();
  void OnSysCommand(platform::WPARAM command, bool* handled);
  void ResizeKeepingPlace(int width, int height);
  void RotateBanner();
  void DrawBackground(cairo_t* dc) override;
  // The main window's caption is its layout's own controls (logo, version text, buttons).
  void DrawCaption(cairo_t* /*dc*/) override {}

  // --- Controls by id (a control the layout lacks is skipped) ------------------------------------
  CBaseElementCtl* Control(const wchar_t* id) const;
  void ShowControl(const wchar_t* id, bool shown);
  void EnableControl(const wchar_t* id, bool enabled);
  bool IsChecked(const wchar_t* id) const;
  void SetChecked(const wchar_t* id, bool checked);

  // --- Prompts -----------------------------------------------------------------------------------
  // A modal prompt on the window; true when the user accepted. The download is told when it closes.
  bool ShowPrompt(PromptKind kind, const std::wstring& message, const std::wstring& question);

  // --- Start-up ("file_thread" unless noted; web_game_window_workflow.cc) ------------------------
  void RunStartupChecks();
  void DetectPreviousInstall();
  void ShowOfficialPrompt();                                   // UI thread
  void ApplyPreviousInstall(bool previous, std::wstring dir);  // UI thread
  void StartAutoInstall();                                     // UI thread
  void RemovePreviousThenInstall(bool keep_data);

  // --- Clicks (UI thread) ------------------------------------------------------------------------
  void OnInstallClicked();
  void OnAgreementChanged();
  void OnCustomAgreementChanged();
  void OnOpenCustomPanel();
  void OnCloseCustomPanel();
  void OnBrowseClicked();
  void OnUseNowClicked();
  void OnCloseClicked();
  void OnMinimizeClicked();
  void ValidateEditedPath();
  void InstallFromCustomPanel();

  // --- The run (UI thread) -----------------------------------------------------------------------
  void EnterDownloadView();
  void StartInstallWork();
  void WaitForPackageUrl();
  void ContinueInstallWork();
  void EnterInstallingView();
  void AdvanceInstallProgress(float value);
  void ShowRebootPrompt(const std::wstring& text);
  void CloseNow();
  void RegisterPackageCleanup();

  // --- Fields (UI thread unless noted) -----------------------------------------------------------
  int32_t phase_ = kPhaseReady;
  bool window_ready_ = false;
  bool custom_panel_open_ = false;
  bool upgrade_click_ = false;
  bool keep_data_ = false;
  bool closing_ = false;
  bool download_finished_ = false;
  bool install_finished_ = false;
  bool reboot_needed_ = false;
  bool extraction_started_ = false;
  std::wstring prompt_text_;
  std::string exit_reason_;
  // The earlier installation as the UI thread learnt it from DetectPreviousInstall.
  bool previous_install_ = false;
  std::wstring previous_install_dir_;
  // The version of the earlier installation ("file_thread" reads it; the UI thread uses it after the
  // start-up task posted it).
  std::wstring installed_version_;

  int32_t banner_index_ = 1;
  int32_t banner_alpha_ = 20;
  bool banner_fading_ = false;

  // The opening animation: the window's own rectangle and the step of the running timer.
  platform::RECT own_rect_{};
  int opening_step_ = 0;
  // The shake: the rectangle before it, steps left, direction 0..3.
  platform::RECT shake_rect_{};
  int shake_steps_ = 0;
  int shake_phase_ = 0;

  Options options_;
  base::scoped_refptr<net::PackageDownload> download_;
  base::scoped_refptr<install::PackageInstall> install_;
};

#endif  // UI_WEB_GAME_WINDOW_EX_H_
