// A process-wide object built on first use in static storage, whose destructor the at-exit
// registry runs (last built, first destroyed). The three worker thread objects are lazy instances.
//
//   base::LazyInstance<base::Thread, FileThreadTraits> g_file_thread;   // at namespace scope
//   g_file_thread.Get().StartWithOptions(options);
//
// The instance object itself has no constructor or destructor code that runs at start or exit, so
// it may be used by other statics in any order. After the registry destroyed the object, the next
// Get() builds a new one.
//
// Thread: Get() from any thread; one caller builds, concurrent callers wait for it.
#ifndef BASE_LAZY_INSTANCE_H_
#define BASE_LAZY_INSTANCE_H_

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>

#include "base/at_exit.h"

namespace base {

// How the object is built: `new (storage) T()` unless the traits say otherwise.
template <class T>
struct DefaultLazyInstanceTraits {
  static T* New(void* storage) { return new (storage) T(); }
};

template <class T, class Traits = DefaultLazyInstanceTraits<T>>
class LazyInstance {
 public:
  constexpr LazyInstance() = default;
  LazyInstance(const LazyInstance&) = delete;
  LazyInstance& operator=(const LazyInstance&) = delete;

  T& Get() { return *Pointer(); }
  T* Pointer() {
    std::uintptr_t state = state_.load(std::memory_order_acquire);
    if (state > kCreating)
      return reinterpret_cast<T*>(state);
    return Create();
  }

  // True once built and not yet destroyed.
  bool IsCreated() const { return state_.load(std::memory_order_acquire) > kCreating; }

 private:
  static constexpr std::uintptr_t kEmpty = 0;
  static constexpr std::uintptr_t kCreating = 1;

  T* Create() {
    std::uintptr_t expected = kEmpty;
    if (state_.compare_exchange_strong(expected, kCreating, std::memory_order_acquire)) {
      T* instance = Traits::New(storage_);
      AtExitManager::RegisterCallback(&LazyInstance::Destroy, this);
      state_.store(reinterpret_cast<std::uintptr_t>(instance), std::memory_order_release);
      return instance;
    }
    // Another thread builds it: wait for the pointer.
    while ((expected = state_.load(std::memory_order_acquire)) == kCreating)
      std::this_thread::yield();
    return reinterpret_cast<T*>(expected);
  }

  static void Destroy(void* param) {
    auto* self = static_cast<LazyInstance*>(param);
    T* instance = reinterpret_cast<T*>(self->state_.load(std::memory_order_acquire));
    instance->~T();
    self->state_.store(kEmpty, std::memory_order_release);
  }

  std::atomic<std::uintptr_t> state_{kEmpty};  // kEmpty, kCreating or the object's address.
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace base

#endif  // BASE_LAZY_INSTANCE_H_
