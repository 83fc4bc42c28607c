#include "net/test_loops.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "base/thread_loops.h"
#include "base/waitable_event.h"

namespace net_test {

void StartUiAndIoLoops(base::Thread* ui, base::Thread* io) {
  base::Thread::Options ui_options;
  ui_options.type = base::MessageLoop::Type::kUI;
  EXPECT_TRUE(ui->StartWithOptions(ui_options));
  base::Thread::Options io_options;
  io_options.type = base::MessageLoop::Type::kIO;
  EXPECT_TRUE(io->StartWithOptions(io_options));
  base::SetThreadLoop(base::kUiThread, ui->message_loop());
  base::SetThreadLoop(base::kIoThread, io->message_loop());
}

void RunOnUiAndWait(base::Thread* ui, std::function<void()> work) {
  // Shared with the task: the signalling thread may still be inside Signal when the wait returns.
  auto done = std::make_shared<base::WaitableEvent>();
  ui->message_loop()->PostTask(base::BindLambda([&work, done] {
    work();
    done->Signal();
  }));
  if (!done->TimedWait(int64_t{60} * 1000 * 1000)) {
    ADD_FAILURE() << "the UI thread did not run the work within 60 s";
    std::abort();  // The work refers to the caller's stack: it must not run later.
  }
}

}  // namespace net_test
