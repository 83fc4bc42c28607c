// ArchiveExtractor: unpacks a 7z archive into a folder of the machine. It reads the archive and
// writes every output file through the machine's file operations, so file locks hold exactly as
// they do for any other program. The decoder of the first extraction attempt and the embedded
// 7-Zip console tool both stand on it; they differ only in what they do about a failed output
// (the hooks).
//
// Only 7z archives are opened; an executable counts only when a 7z archive is appended to it.
// Entry names are checked before anything is written: an absolute name, a name that climbs out of
// the target ("..") or an output path that does not fit kDecoderPathBufferChars is refused, so
// nothing is ever written outside the target and no name is cut short.
//
// Thread: any; no shared state. The process-wide current folder is never used.
#ifndef UI_INTERNAL_ARCHIVE_EXTRACTOR_H_
#define UI_INTERNAL_ARCHIVE_EXTRACTOR_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace install::internal {

// What to do after an output file failed.
enum class OnOutputFailure { kStop, kSkipEntry };

struct ExtractHooks {
  // An output file could not be created (`last_error` is the machine's error number).
  std::function<OnOutputFailure(const std::wstring& path, uint32_t last_error)> on_create_failed;
  // An entry whose name is refused (`why` says how); kSkipEntry goes on with the next entry.
  std::function<OnOutputFailure(const std::wstring& name, const char* why)> on_refused_name;
};

// Which entries one run extracts: every entry from `first` (archive order) on, `count` of them
// (0: to the end). Entries before `first` are skipped over; the archive library then skips whole
// solid blocks it does not need without decoding them.
struct EntryRange {
  size_t first = 0;
  size_t count = 0;
};

struct ExtractResult {
  int code = 0;                // One of DecoderCode (extract_with_decoder.h).
  uint64_t bytes_written = 0;  // Bytes of every output file written.
  size_t entries_seen = 0;     // Entries read from the archive (extracted or skipped).
  size_t failures = 0;         // Output failures and refused names that were skipped.
  std::wstring failed_path;    // The output or entry that stopped the run.
  std::string message;         // "can not open output file", "CRC error", ... (empty on success).
};

// Unpacks `archive` (a Windows path) into the existing folder `target` (a Windows path).
// Folders are created, files created anew (write access, shared read) and written in pieces of
// at most kDecoderWritePiece, then their attributes applied.
ExtractResult ExtractArchive(std::wstring_view archive,
                             std::wstring_view target,
                             const ExtractHooks& hooks,
                             EntryRange range = EntryRange());

// The unpacked size of every entry in archive order (0 for folders); false when the archive cannot
// be opened. Reads only the archive's header.
bool ListEntrySizes(std::wstring_view archive, std::vector<uint64_t>* sizes);

// The output path for an entry, or empty with `why` set when the name is refused.
std::wstring OutputPathFor(std::wstring_view target, std::wstring_view entry_name, const char** why);

}  // namespace install::internal

#endif  // UI_INTERNAL_ARCHIVE_EXTRACTOR_H_
