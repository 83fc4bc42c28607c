// The loop table: the loops of the named threads, written once at start-up and read from any
// thread afterwards. Slots stay valid until the process ends.
//
//   base::GetThreadLoop(base::kFileThread)->PostTask(base::Bind(...));
#ifndef BASE_THREAD_LOOPS_H_
#define BASE_THREAD_LOOPS_H_

namespace base {

class MessageLoop;

enum ThreadIndex { kUiThread = 0, kIoThread = 1, kFileThread = 2 };
inline constexpr int kThreadLoopCount = 3;

// The loop in slot `index`, or null (also for an index outside the table).
MessageLoop* GetThreadLoop(int index);
// Stores `loop` in slot `index`; start-up only. An index outside the table is ignored.
void SetThreadLoop(int index, MessageLoop* loop);

}  // namespace base

#endif  // BASE_THREAD_LOOPS_H_
