/*
 * Backs the header's event record: RecordProductEvent builds one tab-separated line and appends it
 * to the file ProductStatePath names, OwnWindowsPath turns the running image's host path into a
 * machine path, and JoinArguments rebuilds a command line for those records.
 */
#include "product_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "platform/machine.h"
#include "platform/path_translation.h"

namespace product {

std::string ProductStatePath() {
  return platform::MachineStatePath("product.txt");
}

void RecordProductEvent(const std::string& program, const std::string& event, const std::string& detail) {
  const std::string line = program + "\t" + event + "\t" + detail + "\n";
  const int fd = open(ProductStatePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // If the file cannot be opened, the event is dropped and the caller is not told.
  if (fd < 0)
    return;
  (void)!write(fd, line.data(), line.size());
  close(fd);
}

std::wstring OwnWindowsPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  // If the link cannot be read, the result is an empty path.
  if (n <= 0)
    return {};
  return platform::HostToWindowsPath(std::string(buffer, static_cast<size_t>(n)));
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& word : arguments) {
    if (!joined.empty())
      joined += ' ';
    joined += word;
  }
  return joined;
}

}  // namespace product
