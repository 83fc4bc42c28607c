#include "base/thread_loops.h"

#include <atomic>

namespace base {
namespace {

// Written at start-up, read from every thread afterwards.
std::atomic<MessageLoop*> g_thread_loops[kThreadLoopCount];

}  // namespace

MessageLoop* GetThreadLoop(int index) {
  if (index < 0 || index >= kThreadLoopCount)
    return nullptr;
  return g_thread_loops[index].load(std::memory_order_acquire);
}

void SetThreadLoop(int index, MessageLoop* loop) {
  if (index < 0 || index >= kThreadLoopCount)
    return;
  g_thread_loops[index].store(loop, std::memory_order_release);
}

}  // namespace base
