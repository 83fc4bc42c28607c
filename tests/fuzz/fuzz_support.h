// Shared pieces of the fuzz programs: a private machine root for parsers that read files through
// the Windows stand-in, and the check that turns a broken promise into a crash libFuzzer records.
#ifndef TESTS_FUZZ_FUZZ_SUPPORT_H_
#define TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh machine root in a temporary folder, made on the first call and removed at exit;
// CORVANE_MACHINE points at it. Returns its host path.
const std::string& MachineRoot();

// Writes `bytes` to the host file `path`, replacing it.
void WriteHostFile(const std::string& path, std::string_view bytes);

// Socket calls that go on when a signal interrupts them: libFuzzer's time-out watch is an alarm
// signal, and a harness must not take an interrupted call for a peer that said nothing.
ssize_t Receive(int fd, void* buffer, size_t size);
bool SendAll(int fd, std::string_view data);
// Everything until the peer closes (or an error).
std::string ReceiveAll(int fd);

// The input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Aborts with the failed condition when a parser broke one of its promises: libFuzzer keeps the
// input as a crash, exactly as for a sanitizer report.
[[noreturn]] void Fail(const char* file, int line, const char* condition);

}  // namespace fuzz

#define FUZZ_CHECK(condition)                       \
  do {                                              \
    if (!(condition))                               \
      ::fuzz::Fail(__FILE__, __LINE__, #condition); \
  } while (false)

#endif  // TESTS_FUZZ_FUZZ_SUPPORT_H_
