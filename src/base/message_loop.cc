#include "base/message_loop.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

#include "base/check.h"
#include "base/message_pump_default.h"
#include "base/message_pump_io.h"
#include "base/tick_clock.h"

namespace base {
namespace {

thread_local MessageLoop* g_current_loop = nullptr;

std::mutex& UIPumpFactoryLock() {
  static std::mutex lock;
  return lock;
}

MessageLoop::PumpFactory& UIPumpFactory() {
  static MessageLoop::PumpFactory factory;
  return factory;
}

std::unique_ptr<MessagePump> CreatePump(MessageLoop::Type type) {
  switch (type) {
    case MessageLoop::Type::kIO:
      return std::make_unique<MessagePumpForIO>();
    case MessageLoop::Type::kUI: {
      MessageLoop::PumpFactory factory;
      {
        std::lock_guard<std::mutex> guard(UIPumpFactoryLock());
        factory = UIPumpFactory();
      }
      if (factory) {
        if (std::unique_ptr<MessagePump> pump = factory())
          return pump;
      }
      // No window layer: a UI loop on a thread without windows still runs its tasks.
      return std::make_unique<MessagePumpDefault>();
    }
    case MessageLoop::Type::kDefault:
      break;
  }
  return std::make_unique<MessagePumpDefault>();
}

// Dropping tasks can release targets whose destructors post again; a bounded number of rounds
// catches those without looping forever on a target that re-posts itself.
constexpr int kMaxDropRounds = 100;

}  // namespace

MessageLoop::DestructionObserver::~DestructionObserver() = default;

MessageLoop::MessageLoop(Type type) : type_(type), pump_(CreatePump(type)) {
  previous_current_ = g_current_loop;
  g_current_loop = this;
}

MessageLoop::~MessageLoop() {
  if (!shut_down_)
    Shutdown();
}

void MessageLoop::Shutdown() {
  DCHECK(!running_);
  DCHECK(!shut_down_) << "loop '" << name_ << "' shut down twice";
  if (shut_down_)
    return;
  shut_down_ = true;

  // 0. Posts are refused from now on. A poster that got in before is still waking the pump; it
  // must be done with the pump before the loop may go away.
  {
    std::lock_guard<std::mutex> guard(lock_);
    accepting_tasks_ = false;
  }
  while (waking_posters_.load(std::memory_order_acquire) != 0)
    std::this_thread::yield();

  // 1. Pending work is destroyed without running.
  DropPendingTasks();

  // 2. Observers learn about the end while the loop is still current.
  destruction_observers_.ForEach(
      [](DestructionObserver* observer) { observer->WillDestroyCurrentMessageLoop(); });

  // 3. Exit tasks run with no current loop: they must not rely on posting here.
  g_current_loop = nullptr;

  // 4. Exit tasks in posting order. One that posts another exit task gets it run as well; once
  // the queue is found empty, later exit tasks are refused.
  for (;;) {
    std::vector<PendingTask> exit_tasks;
    {
      std::lock_guard<std::mutex> guard(lock_);
      exit_tasks.swap(exit_queue_);
      if (exit_tasks.empty())
        accepting_exit_tasks_ = false;
    }
    if (exit_tasks.empty())
      break;
    for (PendingTask& pending : exit_tasks) {
      Task task = std::move(pending.task);
      task.Run();
    }
  }

  // 5. Nothing can have been queued since step 0; this catches what task destructors left.
  DropPendingTasks();

  g_current_loop = previous_current_;
}

// static
void MessageLoop::Retire(std::unique_ptr<MessageLoop> loop) {
  if (!loop)
    return;
  loop->Shutdown();
  // Never freed: the addresses of retired loops stay valid (and refuse posts) until the process
  // ends. Reachable from here, so leak checkers do not count them.
  static std::mutex* const retired_lock = new std::mutex;
  static std::vector<std::unique_ptr<MessageLoop>>* const retired =
      new std::vector<std::unique_ptr<MessageLoop>>;
  std::lock_guard<std::mutex> guard(*retired_lock);
  retired->push_back(std::move(loop));
}

// static
MessageLoop* MessageLoop::current() {
  return g_current_loop;
}

// static
void MessageLoop::SetUIPumpFactory(PumpFactory factory) {
  std::lock_guard<std::mutex> guard(UIPumpFactoryLock());
  UIPumpFactory() = std::move(factory);
}

bool MessageLoop::PostTask(Task task) {
  return AddToIncomingQueue(std::move(task), 0);
}

bool MessageLoop::PostDelayedTask(Task task, std::int64_t delay_us) {
  if (delay_us <= 0)
    return AddToIncomingQueue(std::move(task), 0);
  // A delay too long for the clock's range waits "for ever" rather than wrapping into the past.
  const std::int64_t now = TickClock::Now();
  const std::int64_t due_time = delay_us > std::numeric_limits<std::int64_t>::max() - now
                                    ? std::numeric_limits<std::int64_t>::max()
                                    : now + delay_us;
  return AddToIncomingQueue(std::move(task), due_time);
}

bool MessageLoop::PostExitTask(Task task) {
  DCHECK(task) << "empty exit task posted to loop '" << name_ << "'";
  if (!task)
    return false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (accepting_exit_tasks_) {
      exit_queue_.emplace_back(std::move(task), 0, ++next_exit_sequence_num_);
      return true;
    }
  }
  return false;  // `task` is destroyed here, outside the lock: its destructor may post.
}

bool MessageLoop::AddToIncomingQueue(Task task, std::int64_t due_time) {
  DCHECK(task) << "empty task posted to loop '" << name_ << "'";
  if (!task)
    return false;
  {
    // The lock covers only the append: the wake-up below may take the pump's own lock.
    std::lock_guard<std::mutex> guard(lock_);
    if (!accepting_tasks_)
      return false;  // `task` is destroyed after the lock is released.
    incoming_queue_.emplace_back(std::move(task), due_time, ++next_sequence_num_);
    waking_posters_.fetch_add(1, std::memory_order_relaxed);
  }
  pump_->ScheduleWork();
  waking_posters_.fetch_sub(1, std::memory_order_release);
  return true;
}

void MessageLoop::Run() {
  const bool was_running = running_;
  running_ = true;
  pump_->Run(this);
  running_ = was_running;
}

void MessageLoop::RunUntilIdle() {
  for (;;) {
    std::int64_t next_due_time = 0;
    bool did_work = DoWork();
    did_work |= DoDelayedWork(&next_due_time);
    if (!did_work)
      break;
  }
}

void MessageLoop::Quit() {
  pump_->Quit();
}

void MessageLoop::AddDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.AddObserver(observer);
}

void MessageLoop::RemoveDestructionObserver(DestructionObserver* observer) {
  destruction_observers_.RemoveObserver(observer);
}

MessagePumpForIO* MessageLoop::io_pump() {
  return type_ == Type::kIO ? static_cast<MessagePumpForIO*>(pump_.get()) : nullptr;
}

bool MessageLoop::ReloadWorkQueue() {
  work_queue_.clear();
  work_index_ = 0;
  {
    // Swapping keeps both vectors' capacity, so a busy loop stops allocating queue storage.
    std::lock_guard<std::mutex> guard(lock_);
    work_queue_.swap(incoming_queue_);
  }
  return !work_queue_.empty();
}

bool MessageLoop::DoWork() {
  // The incoming queue is taken at most twice per call: when the work queue is empty on entry, and
  // once more when it runs dry holding only delayed entries.
  int reloads = 0;
  for (;;) {
    if (work_index_ == work_queue_.size()) {
      if (reloads == 2 || !ReloadWorkQueue())
        return false;
      ++reloads;
    }
    PendingTask& pending = work_queue_[work_index_++];
    if (pending.due_time == 0) {
      // Moved out first: the task may run a nested loop that reloads the work queue.
      Task task = std::move(pending.task);
      task.Run();
      return true;
    }
    AddToDelayedQueue(std::move(pending));
  }
}

void MessageLoop::AddToDelayedQueue(PendingTask pending) {
  const std::int64_t due_time = pending.due_time;
  const std::uint32_t sequence_num = pending.sequence_num;
  delayed_queue_.push_back(std::move(pending));
  std::push_heap(delayed_queue_.begin(), delayed_queue_.end(), RunsLater());
  const PendingTask& earliest = delayed_queue_.front();
  if (earliest.sequence_num == sequence_num && earliest.due_time == due_time)
    pump_->ScheduleDelayedWork(due_time);
}

bool MessageLoop::DoDelayedWork(std::int64_t* next_due_time) {
  if (delayed_queue_.empty()) {
    *next_due_time = 0;
    return false;
  }
  const std::int64_t due_time = delayed_queue_.front().due_time;
  if (due_time > recent_time_) {
    // The cached reading is stale only when the earliest task looks not yet due.
    recent_time_ = TickClock::Now();
    if (due_time > recent_time_) {
      *next_due_time = due_time;
      return false;
    }
  }
  std::pop_heap(delayed_queue_.begin(), delayed_queue_.end(), RunsLater());
  Task task = std::move(delayed_queue_.back().task);
  delayed_queue_.pop_back();
  *next_due_time = delayed_queue_.empty() ? 0 : delayed_queue_.front().due_time;
  task.Run();
  return true;
}

bool MessageLoop::DoIdleWork() {
  return false;
}

void MessageLoop::DropPendingTasks() {
  for (int round = 0; round < kMaxDropRounds; ++round) {
    // Moved out of the members before destruction: a task's destructor may post to this loop.
    std::vector<PendingTask> doomed;
    doomed.swap(delayed_queue_);
    for (std::size_t i = work_index_; i < work_queue_.size(); ++i)
      doomed.push_back(std::move(work_queue_[i]));
    work_queue_.clear();
    work_index_ = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (PendingTask& pending : incoming_queue_)
        doomed.push_back(std::move(pending));
      incoming_queue_.clear();
    }
    if (doomed.empty())
      return;
    doomed.clear();
  }
}

}  // namespace base
