// One entry of a message loop's queues: the task, its due time and its sequence number.
#ifndef BASE_PENDING_TASK_H_
#define BASE_PENDING_TASK_H_

#include <cstdint>

#include "base/task.h"

namespace base {

struct PendingTask {
  PendingTask(Task task, std::int64_t due_time, std::uint32_t sequence_num)
      : due_time(due_time), sequence_num(sequence_num), task(std::move(task)) {}

  // Tick-clock microseconds; 0 for an immediate task.
  std::int64_t due_time;
  // The queue's counter plus 1 when the entry entered the incoming or the exit queue.
  std::uint32_t sequence_num;
  Task task;
};

// Orders the delayed queue as a heap whose top is the entry to run first: the earliest due time,
// and among equal due times the lowest sequence number (posting order). Sequence numbers are
// compared across their 32-bit wrap, so the order holds for any two entries posted less than 2^31
// posts apart.
struct RunsLater {
  bool operator()(const PendingTask& a, const PendingTask& b) const {
    if (a.due_time != b.due_time)
      return a.due_time > b.due_time;
    return static_cast<std::int32_t>(a.sequence_num - b.sequence_num) > 0;
  }
};

}  // namespace base

#endif  // BASE_PENDING_TASK_H_
