// The product's process-closing tool (bin\rwex64.exe, bin\rwex32.exe): "-c q -p PID" ends that
// process of the machine. Exit codes: 0 ended, 1 no such process or it cannot be ended, 2 a bad
// command line.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process_snapshot.h"
#include "product_state.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  bool quit = false;
  long pid = -1;
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "-c" && arguments[i + 1] == "q")
      quit = true;
    else if (arguments[i] == "-p")
      pid = std::strtol(arguments[i + 1].c_str(), nullptr, 10);
  }
  if (!quit || pid <= 0)
    return 2;
  const bool ended = platform::TerminateProcessById(static_cast<uint32_t>(pid));
  product::RecordProductEvent("rwex", ended ? "closed" : "not-closed", std::to_string(pid));
  return ended ? 0 : 1;
}
