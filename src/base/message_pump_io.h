// The pump of an IO loop ("io_thread"). A completion queue stands in for the I/O completion port:
// any thread posts a completion naming an IOHandler, and the pump's thread hands it to
// handler->OnIOCompleted(context, bytes_transferred, error), one completion per pass, between the
// loop's tasks. The pump wakes itself for posted tasks with a completion of its own.
//
//   class Transfer : public base::MessagePumpForIO::IOHandler { ... };
//   io_pump->PostCompletion(transfer, nullptr, received, 0);   // from a pool thread
//
// Thread: PostCompletion and ScheduleWork from any thread; everything else on the loop's thread.
// A handler must stay alive until its completions ran or the pump is destroyed (completions still
// queued then are dropped without being delivered).
#ifndef BASE_MESSAGE_PUMP_IO_H_
#define BASE_MESSAGE_PUMP_IO_H_

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "base/message_pump_win.h"

namespace base {

class MessagePumpForIO : public MessagePumpWin {
 public:
  class IOHandler {
   public:
    virtual ~IOHandler();
    // Runs on the pump's thread for each completion posted with this handler.
    virtual void OnIOCompleted(void* context, std::uint32_t bytes_transferred, std::uint32_t error) = 0;
  };

  MessagePumpForIO();
  ~MessagePumpForIO() override;

  void Run(Delegate* delegate) override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(std::int64_t due_time_us) override;

  // Queues a completion for `handler` (not null). Thread-safe. Returns false when the completion
  // could not be queued.
  bool PostCompletion(IOHandler* handler, void* context, std::uint32_t bytes, std::uint32_t error);

 private:
  struct Completion {
    IOHandler* handler;  // Null for the pump's own wake-up.
    void* context;
    std::uint32_t bytes;
    std::uint32_t error;
  };

  bool Enqueue(const Completion& completion);
  // Takes one completion, waiting at most `timeout_us` (-1: without limit, 0: not at all), and
  // handles it. Returns true when it handled one.
  bool WaitForIOCompletion(std::int64_t timeout_us);

  std::mutex lock_;  // Guards completions_; the queue is the one structure posters share.
  std::condition_variable available_;
  std::deque<Completion> completions_;
  std::atomic<std::size_t> pending_{0};  // completions_.size(), readable without the lock.
  bool waiting_ = false;                 // Under lock_: the pump sleeps on available_.
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_IO_H_
