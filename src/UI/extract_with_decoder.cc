#include "UI/extract_with_decoder.h"

#include <cstdio>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "UI/internal/archive_extractor.h"
#include "app/log_assist.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "sysutil/machine_facts.h"

namespace install {
namespace {

// A package of at least this many unpacked bytes is unpacked by two workers, each with its own
// reader: the package's solid blocks decode independently, and a block before a worker's first
// entry is passed over without decoding.
constexpr uint64_t kParallelFromBytes = 64ull << 20;

// The skip rule for a file that cannot be created: the product's adb helper is in use by a running
// emulator often enough that the decoder leaves it to the 7-Zip attempt's judgement.
bool IsSkippableOutput(const std::wstring& path) {
  return path.find(L"tamber_adb.exe") != std::wstring::npos || path.find(L"Adb") != std::wstring::npos;
}

// Appends the failed path to err.txt, without a line break, when its folder exists.
void RecordFailedOutput(const std::wstring& path) {
  static std::mutex file_lock;  // Two workers may fail at once.
  std::lock_guard<std::mutex> hold(file_lock);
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

// Entries [0, split) go to the first worker and [split, end) to the second, split where half of
// the unpacked bytes lie before; 0 when one worker is better (small package, single core).
size_t ParallelSplit(std::wstring_view archive) {
  if (std::thread::hardware_concurrency() < 2)
    return 0;
  std::vector<uint64_t> sizes;
  if (!internal::ListEntrySizes(archive, &sizes) || sizes.size() < 2)
    return 0;
  const uint64_t total = std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
  if (total < kParallelFromBytes)
    return 0;
  uint64_t before = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (before >= total / 2)
      return i;
    before += sizes[i];
  }
  return 0;
}

// The result the run would have had in archive order: the first worker's failure comes first.
internal::ExtractResult Combine(const internal::ExtractResult& first, const internal::ExtractResult& second) {
  internal::ExtractResult result = first.code != kDecodeOk ? first : second;
  result.bytes_written = first.bytes_written + second.bytes_written;
  result.failures = first.failures + second.failures;
  return result;
}

internal::ExtractResult Extract(std::wstring_view archive,
                                std::wstring_view target,
                                const internal::ExtractHooks& hooks) {
  const size_t split = ParallelSplit(archive);
  if (split == 0)
    return internal::ExtractArchive(archive, target, hooks);
  internal::ExtractResult second;
  std::thread worker([&] { second = internal::ExtractArchive(archive, target, hooks, {split, 0}); });
  const internal::ExtractResult first = internal::ExtractArchive(archive, target, hooks, {0, split});
  worker.join();
  return Combine(first, second);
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
  const internal::ExtractResult result = Extract(archive, target, hooks);
  if (result.code == kDecodeCannotOpen || result.code == kDecodeOutputFailed)
    std::printf("\nERROR: %s\n", result.message.c_str());
  PrintOutcome(result);
  *error_code = result.code;
  return result.code == kDecodeOk;
}

}  // namespace install
