// The .lnk reader: the shortcut files the installer reads back (its own and ones Windows made).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/shell_link.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MachineRoot();  // ANSI strings in a link are read in the machine's code page
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ShellLink link;
  if (!link.Parse(data, size)) {
    FUZZ_CHECK(!link.error().empty());
    FUZZ_CHECK(link.target_path().empty() && link.arguments().empty());
    return 0;
  }
  // What was read, written again, reads back the same.
  const std::vector<uint8_t> bytes = link.Serialize();
  platform::ShellLink again;
  FUZZ_CHECK(again.Parse(bytes.data(), bytes.size()));
  FUZZ_CHECK(again.target_path() == link.target_path());
  FUZZ_CHECK(again.arguments() == link.arguments());
  FUZZ_CHECK(again.working_directory() == link.working_directory());
  FUZZ_CHECK(again.description() == link.description());
  FUZZ_CHECK(again.relative_path() == link.relative_path());
  FUZZ_CHECK(again.icon_location() == link.icon_location());
  FUZZ_CHECK(again.icon_index() == link.icon_index());
  FUZZ_CHECK(again.show_command() == link.show_command());
  return 0;
}
