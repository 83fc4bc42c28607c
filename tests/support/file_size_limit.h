// Makes writes past an offset fail for the whole test process, the way a full disk makes them
// fail, without root or a mount: the soft RLIMIT_FSIZE, with SIGXFSZ ignored so that the write
// returns an error instead of ending the process. Lift() (or the destructor) restores both.
#ifndef TESTS_SUPPORT_FILE_SIZE_LIMIT_H_
#define TESTS_SUPPORT_FILE_SIZE_LIMIT_H_

#include <sys/resource.h>

#include <atomic>
#include <cstdint>

namespace test_support {

class FileSizeLimit {
 public:
  FileSizeLimit() = default;
  ~FileSizeLimit() { Lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // From now on no file of this process can be written at or past `bytes`. False when the limit
  // cannot be set.
  bool Impose(uint64_t bytes);
  // Any thread; only the first call after Impose does something.
  void Lift();

 private:
  std::atomic<bool> imposed_{false};
  rlimit saved_{};
  void (*saved_handler_)(int) = nullptr;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_FILE_SIZE_LIMIT_H_
