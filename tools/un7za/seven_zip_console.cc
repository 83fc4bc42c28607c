/*
 * Runs the installer's "x" command. It parses the command line, settles and creates the target
 * folder, then calls ExtractArchive with hooks that print 7za-style error lines and skip the
 * failing entry. The ExtractResult decides the closing messages and the exit code: an archive that
 * cannot be opened ends the run at once, a decode error adds one line, and any counted error
 * replaces "Everything is Ok" with a "Sub items Errors" count.
 */
#include "seven_zip_console.h"

#include <cstdio>

#include "UI/extract_with_decoder.h"
#include "UI/internal/archive_extractor.h"
#include "platform/file_system.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"
#include "sysutil/file_util.h"

namespace un7za {
namespace {

using install::internal::OnOutputFailure;

// 7-Zip on Windows ends its console lines with CR LF; the installer's judge relies on the CR.
constexpr char kLineEnd[] = "\r\n";

struct Command {
  std::wstring archive;
  std::wstring target;
};

// Accepts only "x". A word starting with "-o" gives the rest of the word as the target, and "-y"
// and "-r" are ignored. Any other switch or a second archive word fails the parse, and an archive
// is required.
bool ParseCommand(const std::vector<std::string>& arguments, Command* command) {
  if (arguments.empty() || (arguments[0] != "x" && arguments[0] != "X"))
    return false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word.rfind("-o", 0) == 0)
      command->target = platform::Utf8ToWide(word.substr(2));
    else if (word == "-y" || word == "-r")
      continue;
    else if (!word.empty() && word[0] == '-')
      return false;
    else if (command->archive.empty())
      command->archive = platform::Utf8ToWide(word);
    else
      return false;
  }
  return !command->archive.empty();
}

const char* ReasonFor(uint32_t error) {
  switch (error) {
    case platform::kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process.";
    case platform::kErrorAccessDenied:
      return "Access is denied.";
    case platform::kErrorPathNotFound:
      return "The system cannot find the path specified.";
    case platform::kErrorDiskFull:
      return "There is not enough space on the disk.";
    default:
      return "Unknown error";
  }
}

void ErrorLine(const std::string& text) {
  std::fprintf(stderr, "ERROR: %s%s", text.c_str(), kLineEnd);
}

}  // namespace

int RunSevenZipConsole(const std::vector<std::string>& arguments) {
  Command command;
  if (!ParseCommand(arguments, &command)) {
    std::fprintf(stderr, "Command Line Error:%sUnsupported command or switch%s", kLineEnd, kLineEnd);
    return kExitCommandLine;
  }
  if (command.target.empty())
    command.target = platform::GetCurrentDirectory();
  // Trailing separators are cut but never below three characters, so "C:\out\" becomes "C:\out"
  // while the root "C:\" stays whole.
  while (command.target.size() > 3 && command.target.back() == L'\\')
    command.target.pop_back();
  std::printf("%sExtracting archive: %s%s", kLineEnd, platform::WideToUtf8(command.archive).c_str(),
              kLineEnd);
  if (!platform::IsDirectory(command.target))
    sysutil::CreateFolderTree(command.target + L"\\");

  install::internal::ExtractHooks hooks;
  hooks.on_create_failed = [](const std::wstring& path, uint32_t error) {
    // With -y an existing file is replaced: it must be deleted first, which a lock forbids.
    const char* what = platform::PathExists(path) ? "Can not delete output file" : "Can not open output file";
    ErrorLine(std::string(what) + " : " + ReasonFor(error) + " : " + platform::WideToAnsi(path));
    return OnOutputFailure::kSkipEntry;
  };
  hooks.on_refused_name = [](const std::wstring& name, const char* why) {
    ErrorLine(std::string("Dangerous path was refused (") + why + ") : " + platform::WideToAnsi(name));
    return OnOutputFailure::kSkipEntry;
  };
  // Lets a damaged start header be recovered; a recovery is then reported below as a "Headers
  // Error" warning.
  hooks.recover_start_header = true;
  const install::internal::ExtractResult result =
      install::internal::ExtractArchive(command.archive, command.target, hooks);
  if (result.start_header_recovered)
    std::fprintf(stderr, "WARNINGS:%sHeaders Error%s", kLineEnd, kLineEnd);

  if (result.code == install::kDecodeCannotOpen) {
    ErrorLine(platform::WideToAnsi(command.archive));
    std::fprintf(stderr, "Can not open the file as archive%s", kLineEnd);
    std::printf("%sCan't open as archive: 1%s", kLineEnd, kLineEnd);
    return kExitFatal;
  }
  // The hooks have already reported output failures line by line, so only decode errors get a line
  // here, naming the entry that failed.
  if (result.code != install::kDecodeOk && result.code != install::kDecodeOutputFailed) {
    const char* what = result.code == install::kDecodeUnsupported ? "Unsupported Method" : "Data Error";
    ErrorLine(std::string(what) + " : " + platform::WideToAnsi(result.failed_path));
  }
  // Any code other than kDecodeOk counts as one more error on top of the hook failures: two
  // skipped entries with kDecodeOutputFailed give "Sub items Errors: 3".
  const size_t errors = result.failures + (result.code == install::kDecodeOk ? 0 : 1);
  if (errors) {
    std::printf("%sSub items Errors: %zu%s", kLineEnd, errors, kLineEnd);
    return kExitFatal;
  }
  std::printf("Everything is Ok%s", kLineEnd);
  return kExitOk;
}

}  // namespace un7za
