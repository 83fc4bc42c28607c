// SevenZipProgram: the host's 7-Zip console program (7zz, compiled in as CORVANE_7ZZ_PROGRAM),
// which does the actual unpacking for the machine's 7-Zip tool. It is run on host paths and its
// output is collected whole.
//
// Thread: any.
#ifndef TOOLS_UN7ZA_SEVEN_ZIP_PROGRAM_H_
#define TOOLS_UN7ZA_SEVEN_ZIP_PROGRAM_H_

#include <cstdint>
#include <string>
#include <vector>

namespace un7za {

struct ProgramRun {
  bool started = false;
  int exit_code = 0;
  std::string output;  // Standard output, UTF-8 with "\n" line ends.
  std::string error;   // Standard error.
};

struct ListedEntry {
  std::string name;        // As the archive records it, "/" separated (UTF-8).
  std::string attributes;  // 7-Zip's attribute letters: "R", "H", "S", "D", "A".
};

// The host path of the program.
const char* SevenZipProgramPath();
// Whether the program is there.
bool SevenZipProgramExists();

// Runs the program with `arguments` (UTF-8, given to it as they stand).
ProgramRun RunSevenZipProgram(const std::vector<std::string>& arguments);

// The entries of the 7z archive at `host_archive`, from the program's technical listing. Empty
// when it cannot be listed (the extraction then reports why).
std::vector<ListedEntry> ListSevenZipEntries(const std::string& host_archive);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_SEVEN_ZIP_PROGRAM_H_
