// The UI thread's message pump on the window layer: window messages and tasks interleave one by
// one, posts from other threads wake it, delayed tasks use its timer, and modal layers keep tasks
// running while only the innermost layer ends when a pop-up closes.
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread.h"
#include "base/tick_clock.h"
#include "base/waitable_event.h"
#include "platform/ui/message_pump_for_ui.h"
#include "platform/ui/modal_layer.h"
#include "platform/ui/window_api.h"
#include "window/window_test_support.h"

namespace {

using namespace platform;
using window_test::CreateRecordingWindow;
using window_test::Recorder;

// Private message number that the recorder hook writes into `log_` as "m<wparam> ", so window
// messages and tasks can be read in one string in the order they were handled.
constexpr UINT kMsgNote = WM_USER + 40;

// Fails the test instead of letting a stuck loop hang it: after a generous time the loop is told
// to quit from another thread.
class Watchdog {
 public:
  // The thread waits on `cv_` for up to 60 seconds. If `done_` is still false then, it posts one
  // task to the loop. That task quits the top modal layer, if any, so a blocked RunModalLayer
  // returns, and then quits the loop running the task.
  explicit Watchdog(base::MessageLoop* loop)
      : thread_([this, loop] {
          std::unique_lock<std::mutex> lock(mu_);
          if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            fired_ = true;
            loop->PostTask(base::BindLambda([] {
              if (TopLayer())
                TopLayer()->Quit();
              base::MessageLoop::current()->Quit();
            }));
          }
        }) {}
  // `done_` is set under the mutex before the notify so the wait predicate cannot miss it. The
  // join makes sure any rescue task has already been posted before `fired_` is checked.
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
    EXPECT_FALSE(fired_) << "the loop hung";
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  // Declared last because members are built in declaration order, so the mutex, condition, flags
  // and `loop` already exist when the thread body starts.
  std::thread thread_;
};

class UIPumpTest : public testing::Test {
 protected:
  // Runs once before any test in the suite builds a loop. SetUp then checks through dynamic_cast
  // that the UI loop really got a MessagePumpForUI.
  static void SetUpTestSuite() { InstallMessagePumpForUI(); }
  void SetUp() override {
    loop_ = std::make_unique<base::MessageLoop>(base::MessageLoop::Type::kUI);
    pump_ = dynamic_cast<MessagePumpForUI*>(loop_->pump());
    ASSERT_NE(pump_, nullptr);
    // Only observes: it returns false for every message and only appends to the log for kMsgNote.
    recorder_.hook = [this](HWND, UINT msg, WPARAM wparam, LPARAM, LRESULT*) {
      if (msg == kMsgNote)
        log_ += "m" + std::to_string(wparam) + " ";
      return false;
    };
    hwnd_ = CreateRecordingWindow(&recorder_);
  }
  // The recording window is destroyed while the loop it was created under still exists.
  void TearDown() override {
    DestroyWindow(hwnd_);
    loop_.reset();
  }

  void PostNote(const std::string& text) {
    // `text` is captured by value because the task runs after PostNote has returned.
    loop_->PostTask(base::BindLambda([this, text] { log_ += text + " "; }));
  }
  void PostQuit() {
    loop_->PostTask(base::BindLambda([] { base::MessageLoop::current()->Quit(); }));
  }

  std::unique_ptr<base::MessageLoop> loop_;
  MessagePumpForUI* pump_ = nullptr;
  Recorder recorder_;
  HWND hwnd_ = nullptr;
  std::string log_;
};

// All three messages are posted before any task, yet the expected log alternates. A pump that
// drained every window message before running tasks would log "m1 m2 m3 t1 t2 t3". The quit task
// is posted last, so it runs after t3.
TEST_F(UIPumpTest, OneWindowMessageAndOneTaskPerPass) {
  for (int i = 1; i <= 3; ++i)
    PostMessage(hwnd_, kMsgNote, i, 0);
  PostNote("t1");
  PostNote("t2");
  PostNote("t3");
  PostQuit();
  Watchdog watchdog(loop_.get());
  loop_->Run();
  EXPECT_EQ(log_, "m1 t1 m2 t2 m3 t3 ");
}

TEST_F(UIPumpTest, PostsFromOtherThreadsWakeTheWaitingPump) {
  constexpr int kPosts = 200;
  std::atomic<int> ran{0};
  // The sleeps happen at i = 0, 50, 100 and 150. They give the pump room to go idle, so later
  // posts from this thread must wake it. Whichever task brings `ran` to 200 quits the loop.
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i) {
      loop_->PostTask(base::BindLambda([&] {
        if (++ran == kPosts)
          base::MessageLoop::current()->Quit();
      }));
      if (i % 50 == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Watchdog watchdog(loop_.get());
  loop_->Run();
  // Joined only after Run returns. The tasks and the thread both refer to `ran` and `kPosts` by
  // reference.
  poster.join();
  EXPECT_EQ(ran.load(), kPosts);
}

TEST_F(UIPumpTest, DelayedTasksWaitForTheirTimeAndAShortDelayArmsTenMilliseconds) {
  const std::int64_t posted_at = base::TickClock::Now();
  std::int64_t ran_at = 0;
  loop_->PostDelayedTask(base::BindLambda([&] {
                           ran_at = base::TickClock::Now();
                           log_ += "late ";
                           base::MessageLoop::current()->Quit();
                         }),
                         30000);
  // Posted after the delayed task but logged first: an immediate task does not wait behind a
  // pending delayed one.
  PostNote("now");
  Watchdog watchdog(loop_.get());
  loop_->Run();
  EXPECT_EQ(log_, "now late ");
  EXPECT_GE(ran_at - posted_at, 30000);

  // The same loop runs again after its first Quit. This delay is shorter than the pump's minimum,
  // so the armed timer is raised to kMinimumTimerDelayMs.
  loop_->PostDelayedTask(base::BindLambda([] { base::MessageLoop::current()->Quit(); }), 2000);
  loop_->Run();
  EXPECT_EQ(pump_->last_timer_delay_ms(), MessagePumpForUI::kMinimumTimerDelayMs);
}

// Each RunModalLayer nests one layer and blocks its caller. The outer task opens layer 1. Its
// queued task runs at depth 1 and opens layer 2. The delayed task at depth 2 quits only the top
// layer, so control returns to the depth-1 caller. The task it posts then quits layer 1, and the
// first task finally quits the loop at depth 0.
TEST_F(UIPumpTest, NestedLayersKeepTasksRunningAndCloseInnermostFirst) {
  std::vector<std::string> steps;
  auto note = [&](std::string step) { steps.push_back(step + "@" + std::to_string(LayerDepth())); };
  loop_->PostTask(base::BindLambda([&] {
    note("open-outer");
    loop_->PostTask(base::BindLambda([&] {
      note("task-in-outer");
      loop_->PostTask(base::BindLambda([&] {
        note("task-in-inner");
        PostMessage(hwnd_, kMsgNote, 7, 0);
        loop_->PostDelayedTask(base::BindLambda([&] {
                                 note("delayed-in-inner");
                                 TopLayer()->Quit();  // the inner pop-up closes
                               }),
                               20000);
      }));
      // The task posted just above runs inside this layer. This call returns only when that layer
      // is quit.
      RunModalLayer();
      note("inner-closed");
      loop_->PostTask(base::BindLambda([&] {
        note("task-after-inner");
        TopLayer()->Quit();
      }));
    }));
    RunModalLayer();
    note("outer-closed");
    base::MessageLoop::current()->Quit();
  }));
  Watchdog watchdog(loop_.get());
  loop_->Run();
  EXPECT_EQ(steps, (std::vector<std::string>{"open-outer@0", "task-in-outer@1", "task-in-inner@2",
                                             "delayed-in-inner@2", "inner-closed@1", "task-after-inner@1",
                                             "outer-closed@0"}));
  EXPECT_EQ(log_, "m7 ");  // the window message was handled inside the inner layer
  // No layer is left open once the loop returns.
  EXPECT_EQ(TopLayer(), nullptr);
}

// No task calls Quit: the thread's quit message ends the modal layer, and the outer Run then ends
// as well. Without that, only the watchdog would stop the loop.
TEST_F(UIPumpTest, QuitMessageEndsTheLayerAndTheLoopOutsideIt) {
  bool layer_returned = false;
  loop_->PostTask(base::BindLambda([&] {
    loop_->PostTask(base::BindLambda([] { PostQuitMessage(0); }));
    RunModalLayer();
    layer_returned = true;
  }));
  Watchdog watchdog(loop_.get());
  loop_->Run();
  EXPECT_TRUE(layer_returned);
  EXPECT_EQ(LayerDepth(), 0);
  MSG msg;
  // Removes whatever is still queued for this thread so it cannot reach the next test's loop.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// The same layer machinery runs on a worker thread's loop. The window, the hook, the task and
// RunModalLayer all run on the worker. The main thread only waits on `done` and reads `steps`
// after the worker has stopped.
TEST(ModalLayerOnWorker, WorkerThreadLayerRunsTasksAndWindowMessages) {
  base::Thread worker("file_thread");
  ASSERT_TRUE(worker.Start());
  base::WaitableEvent done(base::WaitableEvent::ResetPolicy::kManual,
                           base::WaitableEvent::InitialState::kNotSignaled);
  std::vector<std::string> steps;
  worker.message_loop()->PostTask(base::BindLambda([&] {
    Recorder recorder;
    HWND popup = CreateRecordingWindow(&recorder);
    recorder.hook = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
      if (msg == kMsgNote) {
        steps.push_back("message");
        // The window procedure closes the layer itself. This shows that window messages are
        // handled inside a worker layer.
        TopLayer()->Quit();
      }
      return false;
    };
    // Posted before RunModalLayer, so it runs inside the layer, and the message it posts is
    // handled there too.
    base::MessageLoop::current()->PostTask(base::BindLambda([&, popup] {
      steps.push_back("task");
      PostMessage(popup, kMsgNote, 0, 0);
    }));
    RunModalLayer();
    steps.push_back("closed");
    DestroyWindow(popup);
    done.Signal();
  }));
  ASSERT_TRUE(done.TimedWait(60LL * 1000 * 1000));
  worker.Stop();
  EXPECT_EQ(steps, (std::vector<std::string>{"task", "message", "closed"}));
}

}  // namespace
