// Reference counting for objects that tasks on several threads share (the main window, every
// fetch object). The count changes only by atomic increment and decrement; the object deletes itself
// when the last reference goes, on whichever thread drops it.
//
//   class Fetcher : public base::RefCountedThreadSafe<Fetcher> {
//    private:
//     friend class base::RefCountedThreadSafe<Fetcher>;
//     ~Fetcher();  // protected or private: only Release() deletes
//   };
//   scoped_refptr<Fetcher> f = base::MakeRefCounted<Fetcher>();
//
// Thread: any.
#ifndef BASE_REF_COUNTED_H_
#define BASE_REF_COUNTED_H_

#include <atomic>
#include <cstdint>
#include <utility>

#include "base/check.h"

namespace base {
namespace subtle {

// The count itself, independent of the derived type.
class RefCountedThreadSafeBase {
 public:
  RefCountedThreadSafeBase(const RefCountedThreadSafeBase&) = delete;
  RefCountedThreadSafeBase& operator=(const RefCountedThreadSafeBase&) = delete;

  // True when exactly one reference exists (the caller's).
  bool HasOneRef() const { return ref_count_.load(std::memory_order_acquire) == 1; }

 protected:
  RefCountedThreadSafeBase() = default;
  ~RefCountedThreadSafeBase() = default;

  void AddRefImpl() const { ref_count_.fetch_add(1, std::memory_order_relaxed); }

  // Returns true when the count dropped to 0 and the caller must delete the object.
  bool ReleaseImpl() const {
    const std::int32_t before = ref_count_.fetch_sub(1, std::memory_order_acq_rel);
    DCHECK(before > 0);
    return before == 1;
  }

 private:
  mutable std::atomic<std::int32_t> ref_count_{0};
};

}  // namespace subtle

template <class T>
class RefCountedThreadSafe : public subtle::RefCountedThreadSafeBase {
 public:
  void AddRef() const { AddRefImpl(); }
  void Release() const {
    if (ReleaseImpl())
      delete static_cast<const T*>(this);
  }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;
};

// Holds one reference to a reference-counted object (anything with AddRef()/Release()).
template <class T>
class scoped_refptr {
 public:
  using element_type = T;

  constexpr scoped_refptr() = default;
  constexpr scoped_refptr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  scoped_refptr(T* p) : ptr_(p) {             // NOLINT(google-explicit-constructor)
    if (ptr_)
      ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr& other) : scoped_refptr(other.ptr_) {}
  scoped_refptr(scoped_refptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  template <class U>
  scoped_refptr(const scoped_refptr<U>& other) : scoped_refptr(other.get()) {}  // NOLINT
  template <class U>
  scoped_refptr(scoped_refptr<U>&& other) noexcept : ptr_(other.release()) {}  // NOLINT

  ~scoped_refptr() {
    if (ptr_)
      ptr_->Release();
  }

  scoped_refptr& operator=(scoped_refptr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  void reset() { scoped_refptr().swap(*this); }
  void swap(scoped_refptr& other) noexcept { std::swap(ptr_, other.ptr_); }

  // Gives up the reference without releasing it; the caller now owns it.
  [[nodiscard]] T* release() { return std::exchange(ptr_, nullptr); }

  friend bool operator==(const scoped_refptr& a, const scoped_refptr& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const scoped_refptr& a, std::nullptr_t) { return a.ptr_ == nullptr; }

 private:
  T* ptr_ = nullptr;
};

template <class T, class... Args>
scoped_refptr<T> MakeRefCounted(Args&&... args) {
  return scoped_refptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace base

// The holder is used unqualified throughout the code base, as the name of a vocabulary type.
using base::scoped_refptr;

#endif  // BASE_REF_COUNTED_H_
