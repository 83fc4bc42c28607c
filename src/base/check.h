// Assertions for programmer errors: CHECK in every build, DCHECK only in debug builds, NOTREACHED
// for code paths that must never run. A failure prints the file, the line and the condition (plus
// anything streamed into it) to standard error and aborts the process.
//
// Bad input, bad servers and full disks are ordinary results, never CHECKs.
//
//   CHECK(loop) << "no loop on thread " << name;
#ifndef BASE_CHECK_H_
#define BASE_CHECK_H_

#include <sstream>

namespace base {
namespace internal {

// Collects the message of a failed check; its destructor prints it and aborts.
class CheckFailure {
 public:
  CheckFailure(const char* file, int line, const char* condition);
  CheckFailure(const CheckFailure&) = delete;
  CheckFailure& operator=(const CheckFailure&) = delete;
  [[noreturn]] ~CheckFailure();

  std::ostream& stream() { return stream_; }

 private:
  std::ostringstream stream_;
};

// Turns the stream expression into void so that it fits the other arm of the conditional.
struct CheckVoidify {
  void operator&(std::ostream&) {}
};

}  // namespace internal
}  // namespace base

#define CHECK(condition)                           \
  (condition) ? static_cast<void>(0)               \
              : ::base::internal::CheckVoidify() & \
                    ::base::internal::CheckFailure(__FILE__, __LINE__, #condition).stream()

#ifdef NDEBUG
// Compiled but never evaluated, so that the condition keeps type-checking in release builds.
#define DCHECK(condition) \
  while (false)           \
  CHECK(condition)
#else
#define DCHECK(condition) CHECK(condition)
#endif

#define NOTREACHED()                 \
  ::base::internal::CheckVoidify() & \
      ::base::internal::CheckFailure(__FILE__, __LINE__, "NOTREACHED()").stream()

#endif  // BASE_CHECK_H_
