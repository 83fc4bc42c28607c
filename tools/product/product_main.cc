// The product executable (bin\Corvane.exe): records its start - command line and working folder -
// in the machine state and runs until it is closed (the closing tool, the uninstaller) or its time
// is up: CORVANE_PRODUCT_SECONDS (default 120). While it runs its image cannot be replaced, as for
// any running program of the machine.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "product_state.h"

namespace {

volatile std::sig_atomic_t g_closed = 0;

void OnClose(int) {
  g_closed = 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  product::RecordProductEvent("Corvane.exe", "start",
                              "args=" + product::JoinArguments(arguments) +
                                  "\tcwd=" + platform::WideToUtf8(platform::GetCurrentDirectory()));
  std::signal(SIGTERM, OnClose);
  std::signal(SIGINT, OnClose);
  long seconds = 120;
  if (const char* text = std::getenv("CORVANE_PRODUCT_SECONDS"); text && *text)
    seconds = std::strtol(text, nullptr, 10);
  for (long tenth = 0; tenth < seconds * 10 && !g_closed; ++tenth)
    usleep(100000);
  product::RecordProductEvent("Corvane.exe", g_closed ? "closed" : "ended", "");
  return 0;
}
