/*
 * Runs the embedded 7-Zip console tool to unpack an archive and then judges what the tool wrote to
 * standard error. ExtractWith7za builds the command line and runs the tool, blocking until it ends
 * or times out. It appends the tool's standard error to the caller's string. AcceptLockedFiles
 * reads that collected text and scans it for lines that name output files the tool could not
 * replace.
 */
#include "UI/extract_with_7za.h"

#include <algorithm>

#include "app/log_assist.h"
#include "sysutil/process_util.h"

namespace install {
namespace {

// Only lines containing this substring are treated as naming a locked file; every other line of
// the error text is ignored.
constexpr char kLockedLineMark[] = "Can not delete output file";

// Splits on '\n' only, so each line keeps its '\r'. An empty text gives no lines, and a trailing
// '\n' adds no empty last line. "a\n\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ExtractWith7za(std::wstring_view tool,
                    std::wstring_view archive,
                    std::wstring_view target,
                    int64_t timeout_ms,
                    std::string* error_text,
                    int* exit_code) {
  // The blank before the closing quote is dropped by the path handling of the machine.
  std::wstring line = L"\"" + std::wstring(tool) + L" \" x -y \"" + std::wstring(archive) + L"\" -o\"" +
                      std::wstring(target) + L"\" -r";
  *exit_code = 1;
  std::string std_error;
  // Standard output is not captured (nullptr); only standard error is kept for AcceptLockedFiles.
  // exit_code was preset to 1, so the result is false unless RunProcess stores 0.
  sysutil::RunProcess(line, timeout_ms, exit_code, nullptr, &std_error);
  // Appends rather than assigns, so text already in the caller's string from an earlier attempt is
  // kept.
  error_text->append(std_error);
  CORVANE_LOG(true, "unzip exit_code::%d", *exit_code);
  return *exit_code == 0;
}

bool AcceptLockedFiles(const std::string& error_text, const std::vector<std::string>& process_names) {
  const std::vector<std::string> lines = SplitLines(error_text);
  if (lines.empty()) {
    CORVANE_LOG(true, "There is no output!");
    return false;
  }
  std::string names;
  bool product_program = false;
  for (const std::string& line : lines) {
    if (line.find(kLockedLineMark) == std::string::npos)
      continue;
    // The name is what follows the last backslash. "... C:\d\bin\a.exe\r" gives "a.exe\r", and the
    // pop_back below turns it into "a.exe".
    const size_t slash = line.rfind('\\');
    std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
    if (!name.empty())
      name.pop_back();  // The carriage return of the tool's line end.
    names += name + ",";
    // The match is exact and case-sensitive. The loop stops at the first product program, so the
    // logged list ends with that name.
    if (std::find(process_names.begin(), process_names.end(), name) != process_names.end()) {
      product_program = true;
      break;
    }
  }
  // Each marked line adds at least a comma, so the list is empty only when no line carried the
  // mark.
  if (names.empty()) {
    CORVANE_LOG(true, "err file is null!");
    return false;
  }
  CORVANE_LOG(true, "Can not delete:%s", names.c_str());
  if (product_program) {
    CORVANE_LOG(true, "err output:%s", error_text.c_str());
    return false;
  }
  return true;
}

}  // namespace install
