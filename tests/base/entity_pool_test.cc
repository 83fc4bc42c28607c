#include "base/internal/entity_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace base {
namespace internal {
namespace {

// Blocks allocated on one thread and freed on another, in a burst larger than the shared list
// keeps, then allocated again: no block is handed out twice and none is changed while in use.
TEST(EntityPoolTest, BlocksCrossThreadsWithoutBeingHandedOutTwice) {
  constexpr int kBlocks = (kMaxSharedBatches + 10) * kEntityBatch;
  for (std::size_t size : {std::size_t{24}, kEntityBlockSize, kEntityBlockSize + 1}) {
    SCOPED_TRACE(size);
    std::vector<std::uint32_t*> blocks;
    std::thread producer([&] {
      for (int i = 0; i < kBlocks; ++i) {
        auto* block = static_cast<std::uint32_t*>(AllocateEntity(size));
        for (std::size_t w = 0; w < size / sizeof(std::uint32_t); ++w)
          block[w] = static_cast<std::uint32_t>(i);
        blocks.push_back(block);
      }
    });
    producer.join();

    int damaged = 0;
    std::thread consumer([&] {
      for (int i = 0; i < kBlocks; ++i) {
        for (std::size_t w = 0; w < size / sizeof(std::uint32_t); ++w) {
          if (blocks[i][w] != static_cast<std::uint32_t>(i))
            ++damaged;
        }
        FreeEntity(blocks[i], size);
      }
    });
    consumer.join();
    EXPECT_EQ(damaged, 0);

    // Allocated again on a third thread, from what the consumer handed back.
    std::set<void*> seen;
    std::vector<void*> again;
    std::thread reuser([&] {
      for (int i = 0; i < kBlocks; ++i)
        again.push_back(AllocateEntity(size));
    });
    reuser.join();
    int handed_out_twice = 0;
    for (void* block : again)
      handed_out_twice += seen.insert(block).second ? 0 : 1;
    EXPECT_EQ(handed_out_twice, 0);
    for (void* block : again)
      FreeEntity(block, size);
  }
}

}  // namespace
}  // namespace internal
}  // namespace base
