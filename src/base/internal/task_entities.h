// The entity templates behind base::Bind, base::BindFunction and base::BindLambda.
//
// Arguments are stored by value in the decayed type of the function's own parameter, so a
// `const std::string&` parameter bound with a string literal stores a std::string: a task never
// refers to the poster's stack. When the task runs, a stored argument is handed to the function as
// an lvalue (a by-value parameter gets a copy, so the task could run again) unless the parameter is
// an rvalue reference or the stored type cannot be copied (std::unique_ptr...), in which case it is
// moved: such a task runs once.
#ifndef BASE_INTERNAL_TASK_ENTITIES_H_
#define BASE_INTERNAL_TASK_ENTITIES_H_

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/internal/exec_delegate.h"

namespace base {
namespace internal {

template <class M>
struct MethodTraits;

#define BASE_INTERNAL_METHOD_TRAITS(qualifiers)    \
  template <class R, class C, class... P>          \
  struct MethodTraits<R (C::*)(P...) qualifiers> { \
    using Class = C;                               \
    using Params = std::tuple<P...>;               \
  };
BASE_INTERNAL_METHOD_TRAITS()
BASE_INTERNAL_METHOD_TRAITS(const)
BASE_INTERNAL_METHOD_TRAITS(noexcept)
BASE_INTERNAL_METHOD_TRAITS(const noexcept)
BASE_INTERNAL_METHOD_TRAITS(&)
BASE_INTERNAL_METHOD_TRAITS(const&)
#undef BASE_INTERNAL_METHOD_TRAITS

template <class F>
struct FunctionTraits;
template <class R, class... P>
struct FunctionTraits<R (*)(P...)> {
  using Params = std::tuple<P...>;
};
template <class R, class... P>
struct FunctionTraits<R (*)(P...) noexcept> {
  using Params = std::tuple<P...>;
};

// The storage tuple for a parameter list: each parameter decayed.
template <class Params>
struct StorageOf;
template <class... P>
struct StorageOf<std::tuple<P...>> {
  using Type = std::tuple<std::decay_t<P>...>;
};

// Hands one stored argument to parameter type P (see the file comment).
template <class P, class S>
decltype(auto) PassStored(S& stored) {
  if constexpr (std::is_rvalue_reference_v<P> ||
                (!std::is_reference_v<P> && !std::is_copy_constructible_v<S>)) {
    return std::move(stored);
  } else {
    return (stored);
  }
}

template <class Params, class Storage, class Call, std::size_t... I>
void CallWithStored(Storage& storage, Call&& call, std::index_sequence<I...>) {
  std::forward<Call>(call)(PassStored<std::tuple_element_t<I, Params>>(std::get<I>(storage))...);
}

// A member function of a wrapped target with its stored arguments.
template <class Wrapper, class Method>
class DelegateEntity final : public ExecDelegate {
 public:
  using Params = typename MethodTraits<Method>::Params;
  using Storage = typename StorageOf<Params>::Type;

  template <class... Args>
  DelegateEntity(Wrapper target, Method method, Args&&... args)
      : target_(std::move(target)), method_(method), args_(std::forward<Args>(args)...) {}

  void Run() override {
    auto* target = target_.get();
    if (!target)
      return;  // A weak target that is gone: nothing to do.
    CallWithStored<Params>(
        args_, [&](auto&&... a) { (target->*method_)(std::forward<decltype(a)>(a)...); },
        std::make_index_sequence<std::tuple_size_v<Params>>());
  }

 private:
  Wrapper target_;
  Method method_;
  Storage args_;
};

// A free function with its stored arguments.
template <class Function>
class FunctionEntity final : public ExecDelegate {
 public:
  using Params = typename FunctionTraits<Function>::Params;
  using Storage = typename StorageOf<Params>::Type;

  template <class... Args>
  explicit FunctionEntity(Function function, Args&&... args)
      : function_(function), args_(std::forward<Args>(args)...) {}

  void Run() override {
    CallWithStored<Params>(
        args_, [&](auto&&... a) { function_(std::forward<decltype(a)>(a)...); },
        std::make_index_sequence<std::tuple_size_v<Params>>());
  }

 private:
  Function function_;
  Storage args_;
};

// Any callable without parameters, moved in.
template <class Callable>
class LambdaEntity final : public ExecDelegate {
 public:
  explicit LambdaEntity(Callable callable) : callable_(std::move(callable)) {}
  void Run() override { callable_(); }

 private:
  Callable callable_;
};

}  // namespace internal
}  // namespace base

#endif  // BASE_INTERNAL_TASK_ENTITIES_H_
