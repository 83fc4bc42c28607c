// How a task holds its target object. Every task that calls a member function names one of these
// policies explicitly, so that a reader of the posting code sees who keeps the target alive:
//
//   base::Retained(window)      // NormalWrapper: the task holds a reference on a
//                               // RefCountedThreadSafe target; the target lives as long as the task
//   base::Unretained(log)       // UnretainedWrapper: nothing held; the poster guarantees that the
//                               // target outlives the task (objects that live for the whole run)
//   weak_factory_.GetWeakPtr()  // base::WeakPtr: nothing held; the task does nothing once the target
//                               // is gone (see base/weak_ptr.h)
//
// Every wrapper answers get() (the target, or null when a weak target is gone) and kIsWeak.
#ifndef BASE_OBJ_WRAPPER_H_
#define BASE_OBJ_WRAPPER_H_

#include <type_traits>

#include "base/ref_counted.h"
#include "base/weak_ptr.h"

namespace base {

template <class T>
class NormalWrapper {
 public:
  using TargetType = T;
  static constexpr bool kIsWeak = false;

  explicit NormalWrapper(T* target) : target_(target) {}
  explicit NormalWrapper(scoped_refptr<T> target) : target_(std::move(target)) {}
  T* get() const { return target_.get(); }

 private:
  scoped_refptr<T> target_;
};

template <class T>
class UnretainedWrapper {
 public:
  using TargetType = T;
  static constexpr bool kIsWeak = false;

  explicit UnretainedWrapper(T* target) : target_(target) {}
  T* get() const { return target_; }

 private:
  T* target_;  // Not owned; the poster guarantees it outlives the task.
};

template <class T>
NormalWrapper<T> Retained(T* target) {
  return NormalWrapper<T>(target);
}
template <class T>
NormalWrapper<T> Retained(scoped_refptr<T> target) {
  return NormalWrapper<T>(std::move(target));
}

template <class T>
UnretainedWrapper<T> Unretained(T* target) {
  return UnretainedWrapper<T>(target);
}

namespace internal {

// Maps what the poster passed as target to the wrapper the task keeps.
template <class W>
struct WrapperTraits {
  static constexpr bool kValid = false;
};
template <class T>
struct WrapperTraits<NormalWrapper<T>> {
  static constexpr bool kValid = true;
  static constexpr bool kIsWeak = false;
  using Target = T;
  using Stored = NormalWrapper<T>;
};
template <class T>
struct WrapperTraits<UnretainedWrapper<T>> {
  static constexpr bool kValid = true;
  static constexpr bool kIsWeak = false;
  using Target = T;
  using Stored = UnretainedWrapper<T>;
};
template <class T>
struct WrapperTraits<WeakPtr<T>> {
  static constexpr bool kValid = true;
  static constexpr bool kIsWeak = true;
  using Target = T;
  using Stored = WeakPtr<T>;
};
// A scoped_refptr target is retained, the same as Retained(p).
template <class T>
struct WrapperTraits<scoped_refptr<T>> {
  static constexpr bool kValid = true;
  static constexpr bool kIsWeak = false;
  using Target = T;
  using Stored = NormalWrapper<T>;
};

}  // namespace internal
}  // namespace base

#endif  // BASE_OBJ_WRAPPER_H_
