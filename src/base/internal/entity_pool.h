// Storage for task entities. Every posted task allocates one entity on the posting thread and
// frees it on the loop's thread, which is the worst pattern for a general allocator (each free lands
// in another thread's cache and every allocation misses its own). The pool keeps fixed-size blocks
// in a per-thread list and moves them between threads in batches of kEntityBatch under one lock, so
// a busy producer and its consumer meet at the lock once per batch instead of inside malloc for
// every task. Larger entities, and sanitizer builds (so that they still see every entity's life),
// use the ordinary allocator.
//
// Thread: any. The blocks a thread holds are returned to the shared list when it ends.
#ifndef BASE_INTERNAL_ENTITY_POOL_H_
#define BASE_INTERNAL_ENTITY_POOL_H_

#include <cstddef>

namespace base {
namespace internal {

// Size of a pooled block; entities up to this size come from the pool.
inline constexpr std::size_t kEntityBlockSize = 128;
// Blocks moved between a thread and the shared list at once.
inline constexpr int kEntityBatch = 64;
// Batches the shared list keeps at most (8 MiB of blocks); beyond that, blocks go back to the ordinary
// allocator, so a one-off burst of millions of tasks does not pin its memory for the rest of the run.
inline constexpr int kMaxSharedBatches = 1024;

void* AllocateEntity(std::size_t size);
void FreeEntity(void* block, std::size_t size);

}  // namespace internal
}  // namespace base

#endif  // BASE_INTERNAL_ENTITY_POOL_H_
