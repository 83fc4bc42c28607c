// The callable entity a Task owns a reference to: a reference count and Run(). The concrete
// entities (a member function on a wrapped target with stored arguments, a free function with stored
// arguments, any void() callable) are in base/internal/task_entities.h.
#ifndef BASE_INTERNAL_EXEC_DELEGATE_H_
#define BASE_INTERNAL_EXEC_DELEGATE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/internal/entity_pool.h"

namespace base {
namespace internal {

class ExecDelegate {
 public:
  ExecDelegate(const ExecDelegate&) = delete;
  ExecDelegate& operator=(const ExecDelegate&) = delete;

  void AddRef() { ref_count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    // The holder of the only reference needs no atomic decrement: nobody else can add one. This
    // is the common case (a task dropped after it ran) and spares the loop's thread a locked
    // instruction per task.
    if (ref_count_.load(std::memory_order_acquire) == 1 ||
        ref_count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete this;
    }
  }

  virtual void Run() = 0;

  // Entities live in the task entity pool; the sized delete gets the size of the whole entity
  // through the virtual destructor.
  static void* operator new(std::size_t size) { return AllocateEntity(size); }
  static void operator delete(void* block, std::size_t size) { FreeEntity(block, size); }

 protected:
  // Born with one reference, which the first Task adopts.
  ExecDelegate() = default;
  virtual ~ExecDelegate() = default;

 private:
  std::atomic<std::int32_t> ref_count_{1};
};

}  // namespace internal
}  // namespace base

#endif  // BASE_INTERNAL_EXEC_DELEGATE_H_
