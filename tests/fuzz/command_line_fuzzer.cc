// The installer's command line: split with the Windows rules, then read through the option table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/command_line.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MachineRoot();  // the ANSI code page of the option values comes from the machine
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring line = platform::Utf8ToWide(fuzz::AsText(data, size));
  const std::vector<std::wstring> words = platform::SplitCommandLine(line);

  app::RunSettings settings;
  if (!words.empty())
    app::ApplyCommandLine(std::vector<std::wstring>(words.begin() + 1, words.end()), &settings);
  // A value never outgrows its buffer.
  FUZZ_CHECK(platform::Utf16Length(settings.install_path_arg) <= app::kMaxOptionValueUnits);

  // The arguments, quoted again, split back to the same words: the installer passes its own
  // arguments on to the programs it starts this way.
  const std::vector<std::wstring> arguments = platform::SplitArguments(line);
  std::wstring requoted;
  for (const std::wstring& argument : arguments) {
    if (!requoted.empty())
      requoted += L' ';
    requoted += platform::QuoteArgument(argument);
  }
  FUZZ_CHECK(platform::SplitArguments(requoted) == arguments);
  return 0;
}
