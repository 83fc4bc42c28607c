// The message loop of a thread: it queues tasks posted from any thread and runs them, in posting
// order, on its own thread, together with delayed tasks once they are due. Each thread has at most
// one loop, reached with MessageLoop::current(); the named threads' loops are in the loop table
// (base/thread_loops.h).
//
//   base::MessageLoop loop;                    // on the thread that will run it
//   loop.PostTask(base::BindLambda([&] { ...; loop.Quit(); }));
//   loop.Run();
//
// Posting from another thread: GetThreadLoop(kFileThread)->PostTask(base::Bind(...));
//
// Queues: posters append to the incoming queue under the loop's lock; the loop's thread swaps the
// whole incoming queue into its work queue in one step and runs one task per DoWork. Tasks with a
// due time go to the delayed queue, ordered by due time and then posting order. Exit tasks wait
// in the exit queue until the loop is destroyed.
//
// Shutdown (on the loop's thread, after Run has returned; destruction does it when nobody did):
// from then on posts are refused, pending immediate and delayed tasks are destroyed without
// running, the destruction observers are told, the thread's current loop is cleared, and then the
// exit tasks run in posting order.
//
// Lifetime: a poster on another thread may hold the loop's address while the loop's thread shuts
// it down (a pool thread that logs, a fetcher that keeps the IO loop). The named threads' loops are
// therefore never freed: Retire() shuts a loop down and keeps the object until the process ends,
// so that such a late post is refused (PostTask returns false and destroys the task on the
// poster's thread) instead of reaching freed memory. base::Thread retires its loop this way.
//
// Thread: PostTask, PostDelayedTask and PostExitTask from any thread; everything else on the loop's
// own thread. Posting to a loop that was destroyed (not retired) is a programmer error.
#ifndef BASE_MESSAGE_LOOP_H_
#define BASE_MESSAGE_LOOP_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/message_pump.h"
#include "base/observer_list.h"
#include "base/pending_task.h"
#include "base/task.h"

namespace base {

class MessagePumpForIO;

class MessageLoop : public MessagePump::Delegate {
 public:
  enum class Type { kDefault = 0, kUI = 1, kIO = 2 };

  // Told on the loop's thread that the loop is about to be destroyed, before the exit tasks run.
  class DestructionObserver {
   public:
    virtual void WillDestroyCurrentMessageLoop() = 0;

   protected:
    virtual ~DestructionObserver();
  };

  using PumpFactory = std::function<std::unique_ptr<MessagePump>()>;

  // Creates the loop of the calling thread and makes it the thread's current loop. A kUI loop takes
  // its pump from the factory installed with SetUIPumpFactory, or a default pump when none is
  // installed (threads without windows, tests).
  explicit MessageLoop(Type type = Type::kDefault);
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;
  ~MessageLoop() override;

  // The calling thread's loop, or null.
  static MessageLoop* current();

  // Installs the maker of the UI loop's pump (the window layer's message pump). Call it before any
  // kUI loop is created.
  static void SetUIPumpFactory(PumpFactory factory);

  // Any thread. Runs `task` on the loop's thread after every task posted to this loop before it.
  // False once the loop is shutting down: the task is then destroyed here, without running.
  bool PostTask(Task task);
  // Any thread. Runs `task` once `delay_us` microseconds of the tick clock have passed, never
  // earlier; a delay of 0 (or less) is PostTask. False as for PostTask.
  bool PostDelayedTask(Task task, std::int64_t delay_us);
  // Any thread. Runs `task` when the loop shuts down, after the destruction observers and with no
  // current loop on the thread; exit tasks run in posting order. False (the task destroyed
  // without running) once the exit tasks have run.
  bool PostExitTask(Task task);

  // Loop's thread, after Run has returned: refuses posts from now on, drops what is pending, tells
  // the destruction observers and runs the exit tasks. Once only; destruction calls it otherwise.
  void Shutdown();
  // Shuts `loop` down on the calling thread (the loop's own) and keeps the object, refusing every
  // post, until the process ends. For loops whose address other threads may still hold.
  static void Retire(std::unique_ptr<MessageLoop> loop);

  // Runs the pump until Quit(). Loop's thread.
  void Run();
  // Runs every task that is ready (immediate, and delayed ones already due) until none is left,
  // then returns without waiting. Loop's thread; for tests and shutdown paths.
  void RunUntilIdle();
  // Makes Run() return after the current step. Loop's thread; from another thread post it:
  //   loop->PostTask(base::Bind(&base::MessageLoop::Quit, base::Unretained(loop)));
  void Quit();

  void AddDestructionObserver(DestructionObserver* observer);
  void RemoveDestructionObserver(DestructionObserver* observer);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Type type() const { return type_; }
  bool is_running() const { return running_; }
  MessagePump* pump() { return pump_.get(); }
  // The IO pump of a kIO loop, else null.
  MessagePumpForIO* io_pump();

  // MessagePump::Delegate, called by the pump on the loop's thread.
  bool DoWork() override;
  bool DoDelayedWork(std::int64_t* next_due_time) override;
  bool DoIdleWork() override;

 private:
  // Appends to the incoming queue under the lock, then wakes the pump. False when refused.
  bool AddToIncomingQueue(Task task, std::int64_t due_time);
  // Swaps the whole incoming queue into the (empty) work queue. Returns false when it was empty.
  bool ReloadWorkQueue();
  // Moves a delayed entry from the work queue to the delayed queue.
  void AddToDelayedQueue(PendingTask pending);
  // Destroys every queued immediate and delayed task without running it.
  void DropPendingTasks();

  // Fields of the loop's own thread first; the state that posters touch follows on cache lines of
  // its own, so that a busy producer and the loop's thread do not contend for the same line.
  bool running_ = false;
  std::string name_;
  const Type type_;
  std::unique_ptr<MessagePump> pump_;
  ObserverListBase<DestructionObserver> destruction_observers_;
  std::vector<PendingTask> work_queue_;  // Read from work_index_ on.
  std::size_t work_index_ = 0;
  std::vector<PendingTask> delayed_queue_;  // A heap ordered by RunsLater.
  std::int64_t recent_time_ = 0;            // A cached tick-clock reading.
  bool shut_down_ = false;

  // Guards the incoming and the exit queue and their sequence counters: the only state of the loop
  // that other threads touch.
  alignas(64) std::mutex lock_;
  std::vector<PendingTask> incoming_queue_;   // Under lock_.
  std::vector<PendingTask> exit_queue_;       // Under lock_.
  std::uint32_t next_sequence_num_ = 0;       // Under lock_.
  std::uint32_t next_exit_sequence_num_ = 0;  // Under lock_.
  bool accepting_tasks_ = true;               // Under lock_.
  bool accepting_exit_tasks_ = true;          // Under lock_.
  // Posters between their append and the end of their pump wake-up. Raised under lock_ while
  // tasks are accepted, so that Shutdown, once it has stopped accepting, only has to wait for it
  // to drain before the pump may go.
  std::atomic<int> waking_posters_{0};

  MessageLoop* previous_current_ = nullptr;
};

}  // namespace base

#endif  // BASE_MESSAGE_LOOP_H_
