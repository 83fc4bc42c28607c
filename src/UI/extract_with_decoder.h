// The first extraction attempt: the built-in 7z decoder unpacks the package into the install
// folder, writing through the machine's file operations so that its file locks hold.
//
// Thread: "file_thread" in the installer; any thread works. The process-wide current folder is
// never changed: every output path is a full path.
#ifndef UI_EXTRACT_WITH_DECODER_H_
#define UI_EXTRACT_WITH_DECODER_H_

#include <cstddef>
#include <string_view>

namespace install {

// The decoder's result codes; other values are the archive library's own.
enum DecoderCode : int {
  kDecodeOk = 0,
  kDecodeCannotOpen = 1,  // The archive cannot be opened (or is no 7z archive).
  kDecodeOutOfMemory = 2,
  kDecodeCrcError = 3,        // Damaged data.
  kDecodeUnsupported = 4,     // A method or filter the decoder does not know.
  kDecodeOutputFailed = 11,   // An output file cannot be created, written or closed, or its name is refused.
  kDecodeTargetMissing = 21,  // The target folder does not exist.
  kDecodeArchiveMissing = 22,
};

// The output path (target + "\" + entry name) must fit this buffer of UTF-16 units with its
// terminator; a longer one is refused with kDecodeOutputFailed and a log line, never cut short.
inline constexpr size_t kDecoderPathBufferChars = 500;
// Entries are written in pieces of at most this size.
inline constexpr size_t kDecoderWritePiece = 4 * 1024 * 1024;

// Unpacks `archive` into the existing folder `target` in archive order: folders are created, files
// created anew (write access, shared read) and their attributes applied. A file that cannot be
// created because it is locked is skipped when its path contains "tamber_adb.exe" or "Adb"; any
// other failed output appends "file name is:<path>" to err.txt in
// <local app data>\Tamber\BrisvelInstallPack (when that folder exists) and stops with 11.
// An entry whose name is absolute, climbs out of `target` ("..") or does not fit the path buffer is
// refused with 11; nothing is ever written outside `target`.
// The code's message ("\nERROR: CRC error\n", ...) and "num %ld\n" go to standard output.
// Returns code == 0 and stores the code in `error_code`.
bool ExtractWithDecoder(std::wstring_view archive, std::wstring_view target, int* error_code);

}  // namespace install

#endif  // UI_EXTRACT_WITH_DECODER_H_
