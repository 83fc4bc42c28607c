/*
 * Connects the installer to start-up by registering the net log sink, the script's control locator
 * and input runner, the analytics settings source, and the hooks that create the main window. The
 * locator and the runner are called off the UI thread. Each posts a task to the UI loop and waits
 * on a shared LocateAnswer for up to two seconds. The answer is held by shared_ptr, so a task that
 * runs after the wait gave up still writes into live memory.
 */
#include "UI/installer_startup.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "UI/installer_analytics.h"
#include "UI/web_game_window_ex.h"
#include "UI/window_framework_setup.h"
#include "app/log_assist.h"
#include "app/main_window_seam.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "net/net_log.h"
#include "ui_framework/button_ctl.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/trans_window.h"

namespace ui {

namespace {

// How long the script's question may wait for a busy UI thread before it asks again.
constexpr auto kLocateWait = std::chrono::seconds(2);

// The object shared by the waiting thread and the posted task. done is set under mu and then
// signalled, so the wait's predicate sees it.
struct LocateAnswer {
  std::mutex mu;
  std::condition_variable done_cv;
  bool done = false;
  bool found = false;
  platform::ScriptControl control;
};

// UI thread: the control of a skinned window, if the handle names one.
void AnswerOnUiThread(platform::HWND hwnd, const std::wstring& id, LocateAnswer* answer) {
  bool found = false;
  platform::ScriptControl control;
  // A handle that does not map to a CTransWindow, or an id with no control, leaves found false.
  if (auto* window = dynamic_cast<CTransWindow*>(CUpdateWindowBase::FromHandle(hwnd))) {
    if (CBaseElementCtl* ctl = window->FindControl(id)) {
      const UiRect r = ctl->GetRect();
      control.rect = platform::RECT{r.left, r.top, r.right, r.bottom};
      control.shown = ctl->IsVisible();
      auto* button = dynamic_cast<CButtonCtl*>(ctl);
      // Only a disabled button reports enabled as false; any control that is not a button counts
      // as enabled.
      control.enabled = !button || button->state() != CButtonCtl::kStateDisabled;
      control.text = ctl->GetTitle();
      found = true;
    }
  }
  // The control and done are stored under one lock, so the waiter never sees done without the
  // control.
  std::lock_guard<std::mutex> lock(answer->mu);
  answer->found = found;
  answer->control = control;
  answer->done = true;
  answer->done_cv.notify_all();
}

}  // namespace

void WriteNetLogLine(const char* file, int line, bool debug_only, const std::string& text) {
  simlog::LogAssist::Get().Log(file, line, simlog::kLogLevel, text,
                               debug_only ? app::GetRunSettings().debug : true);
}

bool LocateSkinnedControl(platform::HWND hwnd, const std::wstring& id, platform::ScriptControl* control) {
  base::MessageLoop* ui_loop = base::GetThreadLoop(base::kUiThread);
  // Without a UI loop the call fails at once instead of waiting out the time-out.
  if (!ui_loop)
    return false;
  auto answer = std::make_shared<LocateAnswer>();
  ui_loop->PostTask(base::BindLambda([hwnd, id, answer] { AnswerOnUiThread(hwnd, id, answer.get()); }));
  std::unique_lock<std::mutex> lock(answer->mu);
  // A time-out and a missing control both return false, and `control` is then left untouched.
  if (!answer->done_cv.wait_for(lock, kLocateWait, [&] { return answer->done; }) || !answer->found)
    return false;
  *control = answer->control;
  return true;
}

void RunScriptInputOnUiThread(const std::function<void()>& inject) {
  base::MessageLoop* ui_loop = base::GetThreadLoop(base::kUiThread);
  if (!ui_loop) {
    // Without a UI loop the injection runs directly on the calling thread.
    inject();
    return;
  }
  auto answer = std::make_shared<LocateAnswer>();
  // inject is captured by value, so the task still holds the function after the caller returns.
  ui_loop->PostTask(base::BindLambda([inject, answer] {
    inject();
    std::lock_guard<std::mutex> lock(answer->mu);
    answer->done = true;
    answer->done_cv.notify_all();
  }));
  std::unique_lock<std::mutex> lock(answer->mu);
  // A UI thread that no longer runs tasks (the run is ending) does not hold the script forever.
  answer->done_cv.wait_for(lock, kLocateWait, [&] { return answer->done; });
}

void RegisterInstallerStartup() {
  // Every service is registered before SetStartupHooks, on the main thread ahead of start-up.
  net::SetNetLogSink(&WriteNetLogLine);
  platform::SetScriptControlLocator(&LocateSkinnedControl);
  platform::SetScriptInputRunner(&RunScriptInputOnUiThread);
  event_track::AnalyticsReporter::Get().SetSettingsSource(&InstallerAnalyticsSettings);
  app::StartupHooks hooks;
  // The main window is made only when start-up calls this hook, and is owned through the
  // scoped_refptr.
  hooks.create_main_window = [] { return base::scoped_refptr<app::IMainWindow>(new CWebGameWindowEx); };
  hooks.init_window_framework = &InitWindowFramework;
  // Releases the shared GDI resources when start-up asks for drawing resources to be freed.
  hooks.release_drawing_resources = [] { GetGDIResource()->Release(); };
  app::SetStartupHooks(std::move(hooks));
}

}  // namespace ui
