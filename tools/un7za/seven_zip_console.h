// SevenZipConsole: the "x" command of the 7-Zip console tool as the installer runs it
// (`x -y "{archive}" -o"{target}" -r`), with the tool's messages and exit codes.
//
// A target file that cannot be replaced (locked, in use) is left as it is and reported on standard
// error as 7-Zip reports it - "ERROR: Can not delete output file : <reason> : <Windows path>" with a
// CRLF line end - and the run goes on with the next file. Unsafe entry names are refused the same
// way. Exit codes: 0 everything extracted, 2 any error, 7 a bad command line.
#ifndef TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_
#define TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_

#include <string>
#include <vector>

namespace un7za {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 2;
inline constexpr int kExitCommandLine = 7;

// `arguments` without the program name, UTF-8.
int RunSevenZipConsole(const std::vector<std::string>& arguments);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_SEVEN_ZIP_CONSOLE_H_
