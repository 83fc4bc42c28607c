#include "seven_zip_console.h"

#include <algorithm>
#include <cstdio>

#include "UI/extract_with_decoder.h"
#include "archive_probe.h"
#include "entry_name.h"
#include "platform/file_system.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "seven_zip_program.h"
#include "staged_move.h"
#include "staging_folder.h"
#include "sysutil/file_util.h"

namespace un7za {
namespace {

constexpr char kLineEnd[] = "\r\n";

struct Command {
  std::wstring archive;
  std::wstring target;
};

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

// Why an entry must not be unpacked, or null. 7-Zip would write an unsafe name inside the target
// under a changed name; the installer wants it refused, as its decoder refuses it. No output path
// is cut short either: one that would not fit the installer's path buffer is refused as well.
const char* RefusalFor(const std::wstring& target, std::wstring name) {
  if (const char* why = UnsafeNameReason(name))
    return why;
  while (!name.empty() && name.back() == L'\\')
    name.pop_back();
  if (target.size() + 1 + name.size() + 1 > install::kDecoderPathBufferChars)
    return "output path too long";
  return nullptr;
}

// The Windows attribute bits of 7-Zip's attribute letters.
uint32_t AttributesFromLetters(const std::string& letters) {
  uint32_t attributes = 0;
  if (letters.find('R') != std::string::npos)
    attributes |= platform::kFileAttributeReadOnly;
  if (letters.find('H') != std::string::npos)
    attributes |= platform::kFileAttributeHidden;
  if (letters.find('S') != std::string::npos)
    attributes |= platform::kFileAttributeSystem;
  return attributes;
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty())
    return;
  for (size_t at = 0; (at = text->find(from, at)) != std::string::npos; at += to.size())
    text->replace(at, from.size(), to);
}

// 7-Zip's text as 7za on Windows shows it: Windows paths, the ANSI code page, CR LF.
std::string AsWindowsText(std::string text, const std::vector<std::pair<std::string, std::wstring>>& paths) {
  for (const auto& [host, windows] : paths)
    ReplaceAll(&text, host, platform::WideToUtf8(windows));
  ReplaceAll(&text, "\r\n", "\n");
  ReplaceAll(&text, "\n", kLineEnd);
  return platform::WideToAnsi(platform::Utf8ToWide(text));
}

// 7-Zip's exit codes are 7za's; anything else (the program ended by a signal) is a fatal error.
int AsSevenZaExitCode(int code) {
  switch (code) {
    case kExitOk:
    case kExitWarning:
    case kExitFatal:
    case kExitCommandLine:
    case kExitOutOfMemory:
    case kExitUserStop:
      return code;
    default:
      return kExitFatal;
  }
}

int Refuse(const std::wstring& archive) {
  std::printf("%sExtracting archive: %s%s%sCan't open as archive: 1%s", kLineEnd,
              platform::WideToAnsi(archive).c_str(), kLineEnd, kLineEnd, kLineEnd);
  ErrorLine(platform::WideToAnsi(archive));
  std::fprintf(stderr, "Can not open the file as archive%s", kLineEnd);
  return kExitFatal;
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
  while (command.target.size() > 3 && command.target.back() == L'\\')
    command.target.pop_back();
  const platform::TranslatedPath archive = platform::WindowsToHostPath(command.archive);
  if (!archive || !HoldsSevenZipArchive(command.archive))
    return Refuse(command.archive);
  if (!SevenZipProgramExists()) {
    ErrorLine(std::string("The 7-Zip console program is missing: ") + SevenZipProgramPath() +
              " (Debian package 7zip)");
    return kExitFatal;
  }
  if (!platform::IsDirectory(command.target))
    sysutil::CreateFolderTree(command.target + L"\\");
  StagingFolder staging;
  if (!staging.Create(command.target)) {
    ErrorLine("Can not create the staging folder beside " + platform::WideToAnsi(command.target));
    return kExitFatal;
  }

  std::vector<std::string> extract = {
      "x", "-y", "-t7z", "-bd", "-sccUTF-8", "-r", archive.host_path, "-o" + staging.host_path()};
  size_t failures = 0;
  EntryAttributes attributes;
  for (const ListedEntry& entry : ListSevenZipEntries(archive.host_path)) {
    const std::wstring windows_name = WindowsEntryName(platform::Utf8ToWide(entry.name));
    if (const char* why = RefusalFor(command.target, windows_name)) {
      ErrorLine(std::string("Dangerous path was refused (") + why +
                ") : " + platform::WideToAnsi(windows_name));
      extract.push_back("-x!" + entry.name);
      ++failures;
      continue;
    }
    attributes[windows_name] = AttributesFromLetters(entry.attributes);
  }

  const ProgramRun run = RunSevenZipProgram(extract);
  if (!run.started) {
    ErrorLine(std::string("Can not run ") + SevenZipProgramPath());
    return kExitFatal;
  }
  failures += MoveStagedEntries(staging.host_path(), command.target, attributes);
  const std::vector<std::pair<std::string, std::wstring>> paths = {{staging.host_path(), command.target},
                                                                   {archive.host_path, command.archive}};
  std::fputs(AsWindowsText(run.output, paths).c_str(), stdout);
  std::fputs(AsWindowsText(run.error, paths).c_str(), stderr);
  const int exit_code = AsSevenZaExitCode(run.exit_code);
  if (failures == 0)
    return exit_code;
  std::printf("%sSub items Errors: %zu%s", kLineEnd, failures, kLineEnd);
  return exit_code > kExitFatal ? exit_code : kExitFatal;
}

}  // namespace un7za
