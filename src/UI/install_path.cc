/*
 * Helpers for the install folder: completing a chosen folder with the product folder, judging text
 * typed into the custom panel, trimming it, and creating the folder on disk. IsEditedPathInError
 * chains its three checks with short-circuit logic. The drive lookup and folder probe in
 * IsPathAcceptable therefore run only for text that passed the pattern and fragment checks.
 */
#include "UI/install_path.h"

#include <regex>

#include "UI/workflow_log.h"
#include "app/run_settings.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"
#include "sysutil/file_util.h"

namespace ui {

std::wstring AppendProductFolder(std::wstring_view folder, std::wstring_view product_name) {
  // Only the text after the last backslash is compared. For "D:\" that part is empty, so no second
  // backslash is added and "D:\" plus "P" gives "D:\P".
  const size_t slash = folder.rfind(L'\\');
  const std::wstring_view last = slash == std::wstring_view::npos ? folder : folder.substr(slash + 1);
  std::wstring result(folder);
  if (last == product_name)
    return result;
  if (!last.empty())
    result += L'\\';
  result += product_name;
  return result;
}

bool MatchesInstallPathPattern(std::wstring_view text) {
  // Built once: the pattern is constant and a std::wregex is costly to make on every keystroke.
  static const std::wregex pattern(LR"(^[a-zA-Z]:\\{1}(?:[^/:*?"<>|])*[^./:*?"<>|]{1}$|[a-zA-Z]:\\)");
  // regex_match must cover the whole text. The second alternative matches exactly a root such as
  // "D:\" and nothing longer.
  return std::regex_match(text.begin(), text.end(), pattern);
}

bool HasForbiddenPathFragment(std::wstring_view text) {
  // These fragments reject text the pattern accepted, for example "D:\a\.b" or "D:\a.\b".
  return text.find(L"\\\\") != std::wstring_view::npos || text.find(L".\\") != std::wstring_view::npos ||
         text.find(L"\\.") != std::wstring_view::npos;
}

bool IsPathAcceptable(std::wstring_view folder) {
  // The folder probe runs only when the text contains "\360".
  if (folder.find(L"\\360") != std::wstring_view::npos &&
      platform::IsDirectory(std::wstring(folder) + L"\\360Safe")) {
    WORKFLOW_LOG(true, "%s%s", ChineseLogText(L"360 install path：").c_str(),
                 platform::WideToAnsi(folder).c_str());
    return false;
  }
  if (folder.find(L'%') != std::wstring_view::npos)
    return false;
  if (folder.empty())
    return false;
  // Only the first character is taken as the drive letter: "D:\x" asks for the type of "D:". The
  // empty test above keeps folder[0] in range.
  const std::wstring drive = std::wstring(1, folder[0]) + L":";
  return platform::GetDriveType(drive) == platform::DriveType::kFixed;
}

bool IsEditedPathInError(std::wstring_view text) {
  return !MatchesInstallPathPattern(text) || HasForbiddenPathFragment(text) || !IsPathAcceptable(text);
}

std::wstring TakeCustomInstallDir(std::wstring_view edit_text) {
  const bool debug = app::GetRunSettings().debug;
  std::wstring dir(edit_text);
  WORKFLOW_LOG(debug, "%s%s", ChineseLogText(L"Custom install path：").c_str(),
               platform::WideToAnsi(dir).c_str());
  // Removes at most one trailing backslash: "D:\" becomes "D:", and "D:\a\\" keeps one.
  if (!dir.empty() && dir.back() == L'\\') {
    WORKFLOW_LOG(debug, "%s", ChineseLogText(L"用户输入的路径带\\，执行去掉\\操作").c_str());
    dir.pop_back();
  }
  return dir;
}

void CreateReleaseFolder(const std::wstring& install_dir) {
  const std::wstring release = install_dir + L"\\";
  // The result of CreateFolderTree is not checked.
  sysutil::CreateFolderTree(release);
  WORKFLOW_LOG(app::GetRunSettings().debug, "%s%s", ChineseLogText(L"Create release path：").c_str(),
               platform::WideToAnsi(release).c_str());
}

}  // namespace ui
