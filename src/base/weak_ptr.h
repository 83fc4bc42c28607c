// Weak references: a WeakPtr<T> reads null once the object it points to is gone. The object owns a
// WeakPtrFactory<T> as a member (declared last, so that it is destroyed first and invalidates its
// pointers before the rest of the object goes away). A task bound through a WeakPtr does nothing
// when its target is gone.
//
//   class Controller {
//     base::WeakPtrFactory<Controller> weak_factory_{this};
//   };
//   loop->PostTask(base::Bind(&Controller::OnDone, weak_factory_.GetWeakPtr(), result));
//
// Thread: a WeakPtr may be copied and carried on any thread, but it is dereferenced, and the object
// destroyed, on the object's own thread only (single-thread owner semantics): the check "still
// there?" and the call that follows are not atomic against a destruction on another thread.
#ifndef BASE_WEAK_PTR_H_
#define BASE_WEAK_PTR_H_

#include <atomic>

#include "base/ref_counted.h"

namespace base {
namespace internal {

// Shared between a factory and its pointers; cleared when the factory invalidates them.
class WeakReferenceFlag : public RefCountedThreadSafe<WeakReferenceFlag> {
 public:
  WeakReferenceFlag() = default;
  bool IsValid() const { return valid_.load(std::memory_order_acquire); }
  void Invalidate() { valid_.store(false, std::memory_order_release); }

 private:
  friend class RefCountedThreadSafe<WeakReferenceFlag>;
  ~WeakReferenceFlag() = default;

  std::atomic<bool> valid_{true};
};

}  // namespace internal

template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  WeakPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

  // The target, or null when it is gone (or this pointer was never set).
  T* get() const { return flag_ && flag_->IsValid() ? ptr_ : nullptr; }
  T* operator->() const {
    T* target = get();
    DCHECK(target);
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    flag_.reset();
    ptr_ = nullptr;
  }

 private:
  template <class U>
  friend class WeakPtrFactory;

  WeakPtr(scoped_refptr<internal::WeakReferenceFlag> flag, T* ptr) : flag_(std::move(flag)), ptr_(ptr) {}

  scoped_refptr<internal::WeakReferenceFlag> flag_;
  T* ptr_ = nullptr;
};

template <class T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* owner) : owner_(owner) {}
  WeakPtrFactory(const WeakPtrFactory&) = delete;
  WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }

  WeakPtr<T> GetWeakPtr() {
    if (!flag_)
      flag_ = MakeRefCounted<internal::WeakReferenceFlag>();
    return WeakPtr<T>(flag_, owner_);
  }

  // Makes every pointer handed out so far read null; later GetWeakPtr() calls work again.
  void InvalidateWeakPtrs() {
    if (flag_) {
      flag_->Invalidate();
      flag_.reset();
    }
  }

  bool HasWeakPtrs() const { return flag_ && !flag_->HasOneRef(); }

 private:
  T* const owner_;  // Not owned; owns this factory.
  scoped_refptr<internal::WeakReferenceFlag> flag_;
};

}  // namespace base

#endif  // BASE_WEAK_PTR_H_
