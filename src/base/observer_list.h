// A list of observers that may change while it notifies them. Removing an observer writes null into
// its entry (notification skips null entries), so an observer may remove itself, or another one,
// from inside a notification without any other observer being skipped or told twice. Null entries
// are squeezed out once more than 128 removals have accumulated, but never while a notification
// runs (it would shift the entries under the iteration); the squeeze then happens as the outermost
// notification ends. Observers added during a notification are told from the next one on.
//
//   list.ForEach([&](Observer* o) { o->OnProgress(done, total); });
//
// Thread: one thread, the owner's. Not owned: observers remove themselves before they go.
#ifndef BASE_OBSERVER_LIST_H_
#define BASE_OBSERVER_LIST_H_

#include <algorithm>
#include <cstddef>
#include <vector>

namespace base {

template <class T>
class ObserverListBase {
 public:
  // Removals accumulated before the null entries are squeezed out.
  static constexpr int kSqueezeThreshold = 128;

  ObserverListBase() = default;
  ObserverListBase(const ObserverListBase&) = delete;
  ObserverListBase& operator=(const ObserverListBase&) = delete;

  // Adds `observer` unless it is already present (or null).
  void AddObserver(T* observer) {
    if (!observer || HasObserver(observer))
      return;
    observers_.push_back(observer);
  }

  // Writes null into the entry of `observer`; counts the removal even when it was not found.
  void RemoveObserver(T* observer) {
    if (observer) {
      auto it = std::find(observers_.begin(), observers_.end(), observer);
      if (it != observers_.end())
        *it = nullptr;
    }
    if (++removals_ > kSqueezeThreshold && notify_depth_ == 0)
      Squeeze();
  }

  bool HasObserver(const T* observer) const {
    return observer && std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
  }

  // Calls f(T*) for every observer present when the call began and not removed since.
  template <class F>
  void ForEach(F f) {
    ++notify_depth_;
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (T* observer = observers_[i])
        f(observer);
    }
    // Removals made during the notification were left as null entries; squeeze them now, so the
    // list stays bounded even when nothing is removed afterwards.
    if (--notify_depth_ == 0 && removals_ > kSqueezeThreshold)
      Squeeze();
  }

  // Number of observers present (null entries not counted).
  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](T* o) { return o; }));
  }
  bool empty() const { return size() == 0; }

  // Entries including nulls not yet squeezed out; for tests of the squeeze.
  std::size_t capacity_for_testing() const { return observers_.size(); }

  void Clear() {
    if (notify_depth_ == 0) {
      observers_.clear();
      removals_ = 0;
    } else {
      std::fill(observers_.begin(), observers_.end(), nullptr);
    }
  }

 private:
  void Squeeze() {
    removals_ = 0;
    observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr), observers_.end());
  }

  std::vector<T*> observers_;
  int removals_ = 0;
  int notify_depth_ = 0;
};

}  // namespace base

#endif  // BASE_OBSERVER_LIST_H_
