#include "base/internal/entity_pool.h"

#include <mutex>
#include <new>
#include <vector>

namespace base {
namespace internal {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPoolEnabled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPoolEnabled = false;
#else
constexpr bool kPoolEnabled = true;
#endif
#else
constexpr bool kPoolEnabled = true;
#endif

// A free block holds the link to the next free block.
struct FreeBlock {
  FreeBlock* next;
};

// A chain of exactly kEntityBatch blocks (or fewer, when a thread hands back its remainder).
struct Batch {
  FreeBlock* head;
  int count;
};

void ReleaseChain(FreeBlock* head) {
  while (head) {
    FreeBlock* next = head->next;
    ::operator delete(static_cast<void*>(head), kEntityBlockSize);
    head = next;
  }
}

class SharedList {
 public:
  // Takes one batch; false when the list is empty.
  bool Take(Batch* batch) {
    std::lock_guard<std::mutex> guard(lock_);
    if (batches_.empty())
      return false;
    *batch = batches_.back();
    batches_.pop_back();
    return true;
  }

  void Give(Batch batch) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (static_cast<int>(batches_.size()) < kMaxSharedBatches) {
        batches_.push_back(batch);
        return;
      }
    }
    ReleaseChain(batch.head);
  }

 private:
  std::mutex lock_;
  std::vector<Batch> batches_;  // Under lock_.
};

// Never destroyed: threads may hand back their blocks while the process exits.
SharedList& Shared() {
  static SharedList* const shared = new SharedList();
  return *shared;
}

class ThreadCache {
 public:
  ~ThreadCache();

  void* Allocate() {
    if (!head_) {
      Batch batch{};
      if (!Shared().Take(&batch))
        return ::operator new(kEntityBlockSize);
      head_ = batch.head;
      count_ = batch.count;
    }
    FreeBlock* block = head_;
    head_ = block->next;
    --count_;
    return block;
  }

  void Free(void* memory) {
    auto* block = static_cast<FreeBlock*>(memory);
    block->next = head_;
    head_ = block;
    // Keeps up to two batches for its own allocations; hands a full batch on beyond that.
    if (++count_ > 2 * kEntityBatch) {
      Batch batch{head_, kEntityBatch};
      FreeBlock* last = head_;
      for (int i = 1; i < kEntityBatch; ++i)
        last = last->next;
      head_ = last->next;
      last->next = nullptr;
      count_ -= kEntityBatch;
      Shared().Give(batch);
    }
  }

 private:
  FreeBlock* head_ = nullptr;
  int count_ = 0;
};

// 0: the cache of this thread was never used, 1: alive, 2: destroyed (the thread is ending; the
// ordinary allocator serves what remains). Trivially destructible, so it stays readable to the end.
thread_local int t_cache_state = 0;
thread_local ThreadCache t_cache;

ThreadCache::~ThreadCache() {
  t_cache_state = 2;
  if (head_)
    Shared().Give(Batch{head_, count_});
}

ThreadCache* CurrentCache() {
  if (t_cache_state == 2)
    return nullptr;
  t_cache_state = 1;
  return &t_cache;
}

}  // namespace

void* AllocateEntity(std::size_t size) {
  if (kPoolEnabled && size <= kEntityBlockSize) {
    if (ThreadCache* cache = CurrentCache())
      return cache->Allocate();
    return ::operator new(kEntityBlockSize);
  }
  return ::operator new(size);
}

void FreeEntity(void* block, std::size_t size) {
  if (kPoolEnabled && size <= kEntityBlockSize) {
    if (ThreadCache* cache = CurrentCache()) {
      cache->Free(block);
      return;
    }
    ::operator delete(block, kEntityBlockSize);
    return;
  }
  ::operator delete(block, size);
}

}  // namespace internal
}  // namespace base
