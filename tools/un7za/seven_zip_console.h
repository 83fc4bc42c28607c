// SevenZipConsole: the "x" command of the 7-Zip console tool as the installer runs it
// (`x -y "{archive}" -o"{target}" -r`, Windows paths), with 7za's messages and exit codes.
//
// The unpacking itself is 7-Zip's (the host's 7zz), so the tool recovers what 7-Zip recovers (an
// archive whose start header was zeroed by an interrupted write, for example) where the built-in
// decoder gives up. Around it, the tool keeps what 7za on Windows guarantees on this machine:
// - only 7z archives are opened (archive_probe.h); anything else is refused as 7za refuses a
//   non-archive, exit 2, nothing written;
// - 7-Zip unpacks into a private staging folder, and the entries are moved into the target through
//   the machine's file operations (staged_move.h), so a locked target file is not replaced and is
//   reported as 7za reports it - "ERROR: Can not delete output file : <reason> : <Windows path>"
//   with a CRLF line end - while the other files still arrive;
// - an entry whose name is absolute, climbs out of the target ("..") or whose output path would
//   not fit the installer's path buffer is refused ("Dangerous path was refused") and left out;
// - 7-Zip's own messages are passed on with Windows paths, in the ANSI code page, with CRLF.
// Exit codes, as 7za's: 0 everything extracted, 1 warnings only, 2 a fatal error or any entry
// that did not arrive, 7 a bad command line, 8 not enough memory, 255 stopped by the user.
#ifndef TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_
#define TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_

#include <string>
#include <vector>

namespace un7za {

inline constexpr int kExitOk = 0;
inline constexpr int kExitWarning = 1;
inline constexpr int kExitFatal = 2;
inline constexpr int kExitCommandLine = 7;
inline constexpr int kExitOutOfMemory = 8;
inline constexpr int kExitUserStop = 255;

// `arguments` without the program name, UTF-8.
int RunSevenZipConsole(const std::vector<std::string>& arguments);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_
