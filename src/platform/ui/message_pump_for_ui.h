// The UI thread's message pump: it runs the thread's window messages and the message loop's tasks
// side by side, one window message, one immediate task and one delayed task per pass, and waits for
// either when there is nothing to do. With the GTK backend the wait is GLib's, so GTK's events are
// handled by this pump too.
//
// Wake-ups: a task posted from any thread sets the have-work word and, only when it was clear,
// posts message 1025 (WM_USER + 1) to the pump's message-only window; a burst of posts makes one
// wake-up. Delayed tasks arm a window timer on that window (at least 10 ms).
//
// Nested runs: RunModalLayer (modal_layer.h) runs this pump again inside a window procedure; each
// run has its own quit flag, so Quit ends only the innermost run.
//
// Thread: made and run on the UI thread; ScheduleWork from any thread.
//
//   platform::InstallMessagePumpForUI();             // once, on the UI thread, at start-up
//   base::MessageLoop ui_loop(base::MessageLoop::Type::kUI);
#ifndef PLATFORM_UI_MESSAGE_PUMP_FOR_UI_H_
#define PLATFORM_UI_MESSAGE_PUMP_FOR_UI_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_pump_win.h"
#include "platform/ui/window_types.h"

namespace platform {

class ModalLayer;

class MessagePumpForUI : public base::MessagePumpWin {
 public:
  // The wake-up message; wParam is the pump.
  static constexpr UINT kMsgHaveWork = WM_USER + 1;
  // The shortest delay the pump's timer is armed with, in milliseconds.
  static constexpr int kMinimumTimerDelayMs = 10;

  // Sees every window message the pump takes from the queue.
  class Observer {
   public:
    // Before the message is dispatched; returning true consumes it (it is not dispatched).
    virtual bool WillProcessMessage(const MSG& msg) = 0;
    // After it was dispatched (or consumed).
    virtual void DidProcessMessage(const MSG& msg) = 0;

   protected:
    virtual ~Observer() = default;
  };

  MessagePumpForUI();
  ~MessagePumpForUI() override;

  // base::MessagePump
  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(std::int64_t due_time_us) override;

  void AddObserver(Observer* observer);
  void RemoveObserver(Observer* observer);

  // Runs the pump again for a modal layer, driving the delegate of the current run; returns when
  // the layer quits. False when the pump is not running.
  bool RunLayer(ModalLayer* layer);

  HWND message_window() const { return message_hwnd_; }
  // The delay the timer was last armed with, in milliseconds (0 when never).
  int last_timer_delay_ms() const { return last_timer_delay_ms_; }

 private:
  struct RunState {
    Delegate* delegate = nullptr;
    bool should_quit = false;
    ModalLayer* layer = nullptr;
  };

  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void DoRunLoop();
  // Takes one message off the thread's queue and dispatches it; false when there was none (or it
  // was WM_QUIT).
  bool ProcessNextWindowMessage();
  void HandleWorkMessage();
  void HandleTimerMessage();
  void WaitForWork();

  std::wstring class_name_;
  HWND message_hwnd_ = nullptr;
  RunState* state_ = nullptr;  // The innermost run; points into a Run/RunLayer frame.
  std::vector<Observer*> observers_;
  int last_timer_delay_ms_ = 0;
};

// Makes every UI message loop (base::MessageLoop::Type::kUI) use MessagePumpForUI, and binds the
// window backend (GTK or headless) to the calling thread, which must be the UI thread.
void InstallMessagePumpForUI();

}  // namespace platform

#endif  // PLATFORM_UI_MESSAGE_PUMP_FOR_UI_H_
