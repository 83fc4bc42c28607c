#include "base/task.h"

namespace base {

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    Reset();
    entity_ = std::exchange(other.entity_, nullptr);
  }
  return *this;
}

Task::~Task() {
  Reset();
}

void Task::Run() {
  if (entity_)
    entity_->Run();
}

void Task::Reset() {
  // Cleared before the release: the entity's destructor may drop the last reference of a target
  // whose own destructor touches this task's owner.
  if (internal::ExecDelegate* entity = std::exchange(entity_, nullptr))
    entity->Release();
}

}  // namespace base
