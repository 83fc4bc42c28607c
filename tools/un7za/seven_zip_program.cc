/*
 * Runs the host's 7zz with a Windows-quoted command line and collects its standard output and
 * error in full through two pipes. It reports whether the program started and how it exited.
 * ListSevenZipEntries builds on such a run, reading names and attribute letters out of the
 * technical listing.
 */
#include "seven_zip_program.h"

#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/command_line.h"
#include "platform/path_translation.h"
#include "platform/process.h"
#include "platform/text_encoding.h"

namespace un7za {
namespace {

void Drain(platform::AnonymousPipe* pipe, std::string* text) {
  char buffer[4096];
  for (int64_t n; (n = pipe->Read(buffer, sizeof buffer)) > 0;)
    text->append(buffer, static_cast<size_t>(n));
}

}  // namespace

const char* SevenZipProgramPath() {
  return CORVANE_7ZZ_PROGRAM;
}

bool SevenZipProgramExists() {
  std::error_code ignored;
  return std::filesystem::is_regular_file(SevenZipProgramPath(), ignored);
}

ProgramRun RunSevenZipProgram(const std::vector<std::string>& arguments) {
  ProgramRun run;
  std::wstring command_line = platform::QuoteArgument(platform::HostToWindowsPath(SevenZipProgramPath()));
  for (const std::string& argument : arguments)
    command_line += L" " + platform::QuoteArgument(platform::Utf8ToWide(argument));
  platform::AnonymousPipe output, error;
  if (!output.Create() || !error.Create())
    return run;
  platform::LaunchOptions options;
  options.std_output = &output;
  options.std_error = &error;
  std::unique_ptr<platform::Process> process = platform::Process::Launch(command_line, options);
  // The write ends are closed here whatever the launch result, so once the program exits, Drain
  // reads end of file instead of waiting.
  output.CloseWriteEnd();
  error.CloseWriteEnd();
  if (!process)
    return run;
  run.started = true;
  // Both pipes are read at once, so that neither can fill up and stall the program.
  std::thread error_reader(Drain, &error, &run.error);
  Drain(&output, &run.output);
  error_reader.join();
  uint32_t code = 0;
  if (process->Wait(-1) != platform::Process::WaitResult::kExited || !process->GetExitCode(&code))
    code = 2;
  run.exit_code = static_cast<int>(code);
  return run;
}

std::vector<ListedEntry> ListSevenZipEntries(const std::string& host_archive) {
  const ProgramRun run = RunSevenZipProgram({"l", "-slt", "-ba", "-t7z", "-sccUTF-8", host_archive});
  std::vector<ListedEntry> entries;
  if (!run.started || run.exit_code != 0)
    return entries;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // "Path = " is 7 characters and "Attributes = " is 13. An attribute line is attached to the
    // latest path, and one that comes before any path is ignored.
    if (line.rfind("Path = ", 0) == 0) {
      entries.push_back({line.substr(7), ""});
    } else if (line.rfind("Attributes = ", 0) == 0 && !entries.empty()) {
      const std::string value = line.substr(13);
      // Keeps the value only up to its first space.
      entries.back().attributes = value.substr(0, value.find(' '));
    }
  }
  return entries;
}

}  // namespace un7za
