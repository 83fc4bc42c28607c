// The at-exit registry: callbacks that run when the process-wide AtExitManager on the stack of main
// is destroyed, last registered first. Lazy instances register their destructors here, so the
// worker thread objects are destroyed (and stopped) in reverse order of creation.
//
//   int main() { base::AtExitManager at_exit; ... }
//
// A manager created while another exists shadows it until destroyed (tests use this to get a clean
// registry each). Registering while no manager exists is a programmer error.
//
// Thread: RegisterCallback from any thread (the registry has its own lock); the manager is created
// and destroyed on the main thread.
#ifndef BASE_AT_EXIT_H_
#define BASE_AT_EXIT_H_

#include <mutex>
#include <utility>
#include <vector>

namespace base {

class AtExitManager {
 public:
  using Callback = void (*)(void*);

  AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;
  // Runs the callbacks, last registered first.
  ~AtExitManager();

  static void RegisterCallback(Callback callback, void* param);
  // Runs and forgets the callbacks registered so far, last first.
  static void ProcessCallbacksNow();

 private:
  std::mutex lock_;
  std::vector<std::pair<Callback, void*>> stack_;  // Under lock_.
  AtExitManager* next_manager_;                    // The shadowed manager, or null.
};

}  // namespace base

#endif  // BASE_AT_EXIT_H_
