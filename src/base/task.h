// A Task is a bound call posted to a message loop: a target object held by one of the wrapper
// policies of base/obj_wrapper.h, one of its member functions and the argument values; or a free
// function with its arguments; or any void() callable. It is a move-only value that owns one
// reference to its callable entity; running it runs the entity, destroying it releases the
// reference (and with it a retained target, possibly on the thread that ran or dropped the task).
//
//   loop->PostTask(base::Bind(&CWebGameWindowEx::OnInfo, base::Retained(window), answer));
//   loop->PostTask(base::Bind(&LogAssist::Write, base::Unretained(log), line));
//   loop->PostTask(base::Bind(&Checker::Done, weak_factory_.GetWeakPtr(), result));
//   loop->PostTask(base::BindFunction(&DeleteFolder, folder));
//   loop->PostTask(base::BindLambda([ptr = std::move(state)] { ptr->Finish(); }));
//
// Arguments are stored BY VALUE in the decayed type of the parameter (a `const T&` parameter stores
// a T copy), so a task never refers to the poster's stack. A task whose weak target is gone does
// nothing when run.
//
// Thread: a Task is built on one thread and run on another; it is used by one thread at a time.
#ifndef BASE_TASK_H_
#define BASE_TASK_H_

#include <tuple>
#include <type_traits>
#include <utility>

#include "base/internal/exec_delegate.h"
#include "base/internal/task_entities.h"
#include "base/obj_wrapper.h"
#include "base/ref_counted.h"

namespace base {

class Task {
 public:
  Task() = default;
  // Adopts the reference `entity` was born with; used by the builders below.
  explicit Task(internal::ExecDelegate* entity) : entity_(entity) {}
  Task(Task&& other) noexcept : entity_(std::exchange(other.entity_, nullptr)) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Runs the bound call. An empty task does nothing.
  void Run();

  // Drops the bound call (and the references it holds) now.
  void Reset();

  explicit operator bool() const { return entity_ != nullptr; }

 private:
  internal::ExecDelegate* entity_ = nullptr;  // One reference owned.
};

// A member function called on a target given as base::Retained(p), base::Unretained(p), a
// base::WeakPtr<T> or a scoped_refptr<T> (retained).
template <class Method, class Target, class... Args>
Task Bind(Method method, Target target, Args&&... args) {
  static_assert(std::is_member_function_pointer_v<Method>,
                "base::Bind takes a member function; use BindFunction");
  using Traits = internal::WrapperTraits<std::decay_t<Target>>;
  static_assert(Traits::kValid,
                "the target of base::Bind must say how it is held: base::Retained(p), "
                "base::Unretained(p) or a base::WeakPtr");
  using Class = typename internal::MethodTraits<Method>::Class;
  static_assert(
      std::is_base_of_v<Class, typename Traits::Target> || std::is_same_v<Class, typename Traits::Target>,
      "the target is not an object of the member function's class");
  using Params = typename internal::MethodTraits<Method>::Params;
  static_assert(std::tuple_size_v<Params> == sizeof...(Args),
                "wrong number of arguments for the member function");
  using Stored = typename Traits::Stored;
  return Task(new internal::DelegateEntity<Stored, Method>(Stored(std::move(target)), method,
                                                           std::forward<Args>(args)...));
}

// A free function (or static member function) with its arguments.
template <class Function, class... Args>
Task BindFunction(Function function, Args&&... args) {
  using Pointer = std::decay_t<Function>;
  static_assert(std::is_pointer_v<Pointer> && std::is_function_v<std::remove_pointer_t<Pointer>>,
                "base::BindFunction takes a free function; use BindLambda for other callables");
  using Params = typename internal::FunctionTraits<Pointer>::Params;
  static_assert(std::tuple_size_v<Params> == sizeof...(Args), "wrong number of arguments for the function");
  return Task(new internal::FunctionEntity<Pointer>(function, std::forward<Args>(args)...));
}

// Any callable without parameters, moved into the task.
template <class Callable>
Task BindLambda(Callable&& callable) {
  using Stored = std::decay_t<Callable>;
  static_assert(std::is_invocable_v<Stored&>, "base::BindLambda takes a callable without parameters");
  return Task(new internal::LambdaEntity<Stored>(std::forward<Callable>(callable)));
}

}  // namespace base

#endif  // BASE_TASK_H_
