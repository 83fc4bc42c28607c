#include "base/thread.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <type_traits>

#include "base/check.h"

namespace base {

static_assert(std::is_same_v<pthread_t, unsigned long>, "Thread keeps the thread handle as unsigned long");

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::~Thread() {
  Stop();
}

bool Thread::Start() {
  return StartWithOptions(Options());
}

bool Thread::StartWithOptions(const Options& options) {
  if (started_)
    return false;
  startup_options_ = options;

  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return false;
  if (options.stack_size != 0) {
    // The system refuses sizes below its minimum; a smaller request gets the minimum.
    const std::size_t stack_size = std::max<std::size_t>(options.stack_size, PTHREAD_STACK_MIN);
    if (pthread_attr_setstacksize(&attributes, stack_size) != 0) {
      pthread_attr_destroy(&attributes);
      return false;
    }
  }
  pthread_t handle{};
  const int result = pthread_create(&handle, &attributes, &Thread::ThreadFunc, this);
  pthread_attr_destroy(&attributes);
  if (result != 0)
    return false;

  // Returns only once the loop exists, so callers may post to message_loop() at once.
  started_event_.Wait();
  handle_ = handle;
  started_ = true;
  return true;
}

void Thread::Stop() {
  if (!started_ || stopping_)
    return;
  CHECK(!pthread_equal(pthread_self(), handle_)) << "thread '" << name_ << "' cannot stop itself";
  stopping_ = true;
  {
    std::lock_guard<std::mutex> guard(loop_lock_);
    if (MessageLoop* loop = message_loop_.load(std::memory_order_acquire)) {
      // An ordinary task: everything posted before it still runs; delayed tasks not yet due are
      // dropped with the loop.
      loop->PostTask(BindLambda([loop] { loop->Quit(); }));
    }
  }
  pthread_join(handle_, nullptr);
  handle_ = 0;
  thread_id_.store(0, std::memory_order_release);
  started_ = false;
  stopping_ = false;
}

void Thread::SetName(std::string name) {
  if (started_)
    return;
  name_ = std::move(name);
}

// static
std::size_t Thread::CurrentStackSizeForTesting() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0)
    return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

// static
void* Thread::ThreadFunc(void* thread) {
  static_cast<Thread*>(thread)->ThreadMain();
  return nullptr;
}

void Thread::ThreadMain() {
  // The system keeps at most 15 characters of a thread name (shown by debuggers and top).
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());

  thread_id_.store(static_cast<std::int64_t>(gettid()), std::memory_order_release);
  auto loop = std::make_unique<MessageLoop>(startup_options_.type);
  loop->set_name(name_);
  message_loop_.store(loop.get(), std::memory_order_release);
  running_.store(true, std::memory_order_release);
  started_event_.Signal();

  loop->Run();

  running_.store(false, std::memory_order_release);
  CleanUp();
  {
    std::lock_guard<std::mutex> guard(loop_lock_);
    message_loop_.store(nullptr, std::memory_order_release);
  }
  // Runs the loop's exit tasks on this thread. The loop object itself stays: a thread elsewhere
  // may have read message_loop() just before and post a moment later; it gets a refusal.
  MessageLoop::Retire(std::move(loop));
}

}  // namespace base
