// The second and third extraction attempts: the embedded 7-Zip console tool ("UN7ZA", written to
// data_dir\7za.exe), and the judging of its error output.
//
// Thread: "file_thread" in the installer; any thread works. ExtractWith7za blocks while the tool
// runs.
#ifndef UI_EXTRACT_WITH_7ZA_H_
#define UI_EXTRACT_WITH_7ZA_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// Runs `"{tool} " x -y "{archive}" -o"{target}" -r` with a time-out (the installer uses 600,000 ms).
// The tool's standard error is appended to `error_text`; its standard output is dropped. Logs
// "unzip exit_code::%d". `exit_code` starts at 1; a tool that runs past the time-out is ended with
// everything it started, before this returns, and gives 301. True when the exit code is 0.
bool ExtractWith7za(std::wstring_view tool,
                    std::wstring_view archive,
                    std::wstring_view target,
                    int64_t timeout_ms,
                    std::string* error_text,
                    int* exit_code);

// Judges the tool's standard error: true when every file it could not replace ("Can not delete
// output file ... <Windows path>\r") is a file other than the product's own programs
// (`process_names`: the product executable and uninstaller, ANSI); the failure may then be
// ignored. False when there is no output, no such line, or a product program is named. Logs "There
// is no output!", "err file is null!", "Can not delete:%s" and "err output:%s" as they apply.
bool AcceptLockedFiles(const std::string& error_text, const std::vector<std::string>& process_names);

}  // namespace install

#endif  // UI_EXTRACT_WITH_7ZA_H_
