#include "UI/extract_with_decoder.h"

#include <cstdio>
#include <string>

#include "UI/internal/archive_extractor.h"
#include "app/log_assist.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "sysutil/machine_facts.h"

namespace install {
namespace {

// The skip rule for a file that cannot be created: the product's adb helper is in use by a running
// emulator often enough that the decoder leaves it to the 7-Zip attempt's judgement.
bool IsSkippableOutput(const std::wstring& path) {
  return path.find(L"tamber_adb.exe") != std::wstring::npos || path.find(L"Adb") != std::wstring::npos;
}

// Appends the failed path to err.txt, without a line break, when its folder exists.
void RecordFailedOutput(const std::wstring& path) {
  // The folder is read in its ANSI form, as the product's own tools write it.
  const std::wstring folder = platform::AnsiToWide(platform::WideToAnsi(
      sysutil::GetSpecialFolderPath(platform::kCsidlLocalAppData, false) + L"\\Tamber\\BrisvelInstallPack"));
  const std::wstring file = folder + L"\\err.txt";
  if (!platform::IsDirectory(folder))
    return;
  platform::File err;
  if (!err.Open(file, platform::FileAccess::kWrite, platform::FileShare::kReadWrite,
                platform::CreateDisposition::kOpenAlways) ||
      !err.Seek(err.Size())) {
    return;
  }
  const std::string line = "file name is:" + platform::WideToAnsi(path);
  (void)err.Write(line.data(), line.size());
}

void PrintOutcome(const internal::ExtractResult& result) {
  switch (result.code) {
    case kDecodeOk:
      break;
    case kDecodeUnsupported:
    case kDecodeOutOfMemory:
    case kDecodeCrcError:
      std::printf("\nERROR: %s\n", result.message.c_str());
      break;
    default:
      std::printf("\nERROR #%d\n", result.code);
  }
  std::printf("num %ld\n", static_cast<long>(result.bytes_written));
  std::fflush(stdout);
}

}  // namespace

bool ExtractWithDecoder(std::wstring_view archive, std::wstring_view target, int* error_code) {
  if (!platform::IsDirectory(target)) {
    std::printf("Install path not existed\n");
    *error_code = kDecodeTargetMissing;
    return false;
  }
  if (!platform::PathExists(archive)) {
    std::printf("Source path not existed\n");
    *error_code = kDecodeArchiveMissing;
    return false;
  }
  internal::ExtractHooks hooks;
  hooks.on_create_failed = [](const std::wstring& path, uint32_t) {
    if (IsSkippableOutput(path))
      return internal::OnOutputFailure::kSkipEntry;
    RecordFailedOutput(path);
    return internal::OnOutputFailure::kStop;
  };
  hooks.on_refused_name = [](const std::wstring& name, const char* why) {
    CORVANE_LOG(true, "Archive entry refused (%s):%s", why, platform::WideToAnsi(name).c_str());
    return internal::OnOutputFailure::kStop;
  };
  const internal::ExtractResult result = internal::ExtractArchive(archive, target, hooks);
  if (result.code == kDecodeCannotOpen || result.code == kDecodeOutputFailed)
    std::printf("\nERROR: %s\n", result.message.c_str());
  PrintOutcome(result);
  *error_code = result.code;
  return result.code == kDecodeOk;
}

}  // namespace install
