#include "base/at_exit.h"

#include "base/check.h"

namespace base {
namespace {

// The innermost manager. Guarded by the registration lock below: managers are created and destroyed
// on the main thread, but callbacks register from any thread.
std::mutex g_top_lock;
AtExitManager* g_top_manager = nullptr;

}  // namespace

AtExitManager::AtExitManager() {
  std::lock_guard<std::mutex> guard(g_top_lock);
  next_manager_ = g_top_manager;
  g_top_manager = this;
}

AtExitManager::~AtExitManager() {
  ProcessCallbacksNow();
  std::lock_guard<std::mutex> guard(g_top_lock);
  DCHECK(g_top_manager == this) << "at-exit managers must be destroyed in reverse order of creation";
  g_top_manager = next_manager_;
}

// static
void AtExitManager::RegisterCallback(Callback callback, void* param) {
  DCHECK(callback);
  std::lock_guard<std::mutex> top_guard(g_top_lock);
  CHECK(g_top_manager) << "at-exit callback registered without an AtExitManager";
  std::lock_guard<std::mutex> guard(g_top_manager->lock_);
  g_top_manager->stack_.emplace_back(callback, param);
}

// static
void AtExitManager::ProcessCallbacksNow() {
  AtExitManager* manager = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_top_lock);
    manager = g_top_manager;
  }
  if (!manager)
    return;
  // One at a time and outside the lock: a callback may register another (a thread object whose
  // destruction uses a lazy instance), which then runs next.
  for (;;) {
    std::pair<Callback, void*> entry;
    {
      std::lock_guard<std::mutex> guard(manager->lock_);
      if (manager->stack_.empty())
        return;
      entry = manager->stack_.back();
      manager->stack_.pop_back();
    }
    entry.first(entry.second);
  }
}

}  // namespace base
