/*
 * Drives a UI thread's window messages and the message loop's delegate from one loop. Each pump
 * registers its own class and a message-only window whose procedure finds the pump through
 * GWLP_USERDATA, and turns the wake-up message and the pump's own timer into delegate calls. Run
 * and RunLayer push a RunState frame through state_ and restore the previous one on return, so
 * nested runs quit independently. ScheduleWork and ScheduleDelayedWork feed the wake-ups that end
 * WaitForWork.
 */
#include "platform/ui/message_pump_for_ui.h"

#include <algorithm>
#include <cstdio>

#include "base/message_loop.h"
#include "base/tick_clock.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/modal_layer.h"
#include "platform/ui/window_api.h"

namespace platform {

MessagePumpForUI::MessagePumpForUI() {
  // One class per pump, named after the pump's address, so that pumps of different threads (and
  // pumps made one after another) never share a class.
  char name[64];
  // The pump's address makes the class name unique among live pumps.
  std::snprintf(name, sizeof(name), "CorvaneUIPump_%p", static_cast<void*>(this));
  class_name_.assign(name, name + std::char_traits<char>::length(name));
  WNDCLASSEXW wc;
  wc.lpfnWndProc = &MessagePumpForUI::WndProc;
  wc.lpszClassName = class_name_.c_str();
  RegisterClassEx(wc);
  message_hwnd_ = CreateWindowEx(0, class_name_, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  // Until this is set, WndProc reads a null pump and forwards everything to DefWindowProc.
  SetWindowLongPtr(message_hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessagePumpForUI::~MessagePumpForUI() {
  DestroyWindow(message_hwnd_);
  UnregisterClass(class_name_);
}

LRESULT MessagePumpForUI::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<MessagePumpForUI*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (pump) {
    if (msg == kMsgHaveWork) {
      pump->HandleWorkMessage();
      return 0;
    }
    // The timer id is the pump's address, so other timers on this window fall through to
    // DefWindowProc.
    if (msg == WM_TIMER && wparam == reinterpret_cast<WPARAM>(pump)) {
      pump->HandleTimerMessage();
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wparam, lparam);
}

void MessagePumpForUI::Run(Delegate* delegate) {
  RunState state;
  state.delegate = delegate;
  RunState* previous = state_;
  state_ = &state;
  DoRunLoop();
  state_ = previous;
}

bool MessagePumpForUI::RunLayer(ModalLayer* layer) {
  // A layer borrows the delegate of the current run, so it needs an outer run.
  if (!state_)
    return false;
  RunState state;
  state.delegate = state_->delegate;
  state.layer = layer;
  RunState* previous = state_;
  state_ = &state;
  DoRunLoop();
  state_ = previous;
  return true;
}

void MessagePumpForUI::Quit() {
  if (state_)
    state_->should_quit = true;
}

void MessagePumpForUI::DoRunLoop() {
  auto quitting = [this] {
    // Only the innermost run's flags are read, so quitting a layer leaves outer runs going.
    return state_->should_quit || (state_->layer && state_->layer->quit_requested());
  };
  for (;;) {
    bool more_work = ProcessNextWindowMessage();
    if (quitting())
      break;
    more_work |= state_->delegate->DoWork();
    if (quitting())
      break;
    more_work |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    // The timer is only needed while the loop waits; a delayed task that was just run (or that
    // reports no successor) needs no timer.
    if (more_work && delayed_work_time_ == 0)
      KillTimer(message_hwnd_, reinterpret_cast<UINT_PTR>(this));
    if (quitting())
      break;
    if (more_work)
      continue;
    more_work = state_->delegate->DoIdleWork();
    if (quitting())
      break;
    if (more_work)
      continue;
    WaitForWork();
  }
}

bool MessagePumpForUI::ProcessNextWindowMessage() {
  MSG msg;
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    return false;
  if (msg.message == WM_QUIT) {
    // Post it again, so that a loop outside this one ends too.
    state_->should_quit = true;
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  bool consumed = false;
  // Iterating a copy lets an observer add or remove observers during its callback.
  for (Observer* observer : std::vector<Observer*>(observers_))
    consumed |= observer->WillProcessMessage(msg);
  if (!consumed) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  for (Observer* observer : std::vector<Observer*>(observers_))
    observer->DidProcessMessage(msg);
  return true;
}

void MessagePumpForUI::HandleWorkMessage() {
  // The have-work word is cleared before the work runs, so a task posted during DoWork posts a
  // fresh wake-up.
  ClearHaveWork();
  if (state_)
    state_->delegate->DoWork();
}

void MessagePumpForUI::HandleTimerMessage() {
  // The timer is killed first so it behaves as one-shot, and it is armed again only when the
  // delegate reports a next due time.
  KillTimer(message_hwnd_, reinterpret_cast<UINT_PTR>(this));
  if (!state_)
    return;
  state_->delegate->DoDelayedWork(&delayed_work_time_);
  if (delayed_work_time_ != 0)
    ScheduleDelayedWork(delayed_work_time_);
}

void MessagePumpForUI::WaitForWork() {
  const std::int64_t delay_us = CurrentDelay();
  if (delay_us == 0) {
    // Already due: the next pass runs it without waiting.
    return;
  }
  // Microseconds are rounded up to milliseconds, so 1500 us becomes 2 ms; a negative delay waits
  // with -1, that is, with no timeout.
  const int timeout_ms = delay_us < 0 ? -1 : static_cast<int>((delay_us + 999) / 1000);
  MsgWaitForInput(timeout_ms);
}

void MessagePumpForUI::ScheduleWork() {
  if (!SetHaveWork())
    return;  // a wake-up is already on its way
  if (!PostMessage(message_hwnd_, kMsgHaveWork, reinterpret_cast<WPARAM>(this), 0))
    ClearHaveWork();
}

void MessagePumpForUI::ScheduleDelayedWork(std::int64_t due_time_us) {
  delayed_work_time_ = due_time_us;
  const std::int64_t delay_us = due_time_us - base::TickClock::Now();
  // Example: a task due in 3 us gives 1 ms, which is then raised to kMinimumTimerDelayMs (10).
  // Very long delays are capped at INT_MAX ms.
  int delay_ms =
      delay_us <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>((delay_us + 999) / 1000, 0x7FFFFFFF));
  delay_ms = std::max(delay_ms, kMinimumTimerDelayMs);
  last_timer_delay_ms_ = delay_ms;
  SetTimer(message_hwnd_, reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(delay_ms));
}

void MessagePumpForUI::AddObserver(Observer* observer) {
  // Adding the same observer twice has no effect.
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void MessagePumpForUI::RemoveObserver(Observer* observer) {
  std::erase(observers_, observer);
}

void InstallMessagePumpForUI() {
  // Creating the backend here binds it to the calling thread before any UI loop runs.
  internal::WindowManager::Get().backend();
  base::MessageLoop::SetUIPumpFactory([] { return std::make_unique<MessagePumpForUI>(); });
}

}  // namespace platform
