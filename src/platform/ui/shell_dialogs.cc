#include "platform/ui/shell_dialogs.h"

#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/path_translation.h"
#include "platform/shell_execute.h"
#include "platform/text_encoding.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"

namespace platform {
namespace {

// The state file where the headless backend records the addresses it was asked to open.

std::mutex& ScriptMutex() {
  static std::mutex mu;
  return mu;
}
std::deque<std::optional<std::wstring>>& ScriptedAnswers() {
  static auto* answers = new std::deque<std::optional<std::wstring>>();
  return *answers;
}
std::vector<std::wstring>& ScriptOpenedAddresses() {
  static auto* opened = new std::vector<std::wstring>();
  return *opened;
}

std::optional<std::wstring> ScriptedFolderAnswer() {
  {
    std::lock_guard<std::mutex> lock(ScriptMutex());
    if (!ScriptedAnswers().empty()) {
      auto answer = ScriptedAnswers().front();
      ScriptedAnswers().pop_front();
      return answer;
    }
  }
  const char* env = std::getenv("CORVANE_FOLDER_ANSWER");
  if (env && *env)
    return Utf8ToWide(env);
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> BrowseForFolder(HWND owner, std::wstring_view title) {
  internal::WindowBackend& backend = internal::WindowManager::Get().backend();
  if (backend.kind() == UiBackend::kHeadless)
    return ScriptedFolderAnswer();
  // The picker is modal for its owner, as the shell's picker is.
  const bool owner_was_enabled = owner && IsWindowEnabled(owner);
  if (owner_was_enabled)
    EnableWindow(owner, false);
  std::optional<std::wstring> chosen = backend.BrowseForFolder(owner, std::wstring(title));
  if (owner_was_enabled)
    EnableWindow(owner, true);
  return chosen;
}

bool OpenWebAddress(std::wstring_view url) {
  if (url.empty())
    return false;
  {
    std::lock_guard<std::mutex> lock(ScriptMutex());
    ScriptOpenedAddresses().emplace_back(url);
  }
  // The shell records the address in the machine's state and hands it to the desktop's browser
  // when there is a desktop session.
  constexpr int kShowNormal = 1;
  return ShellExecute(L"open", url, L"", L"", kShowNormal) > 32;
}

void SetFolderAnswersForTesting(std::vector<std::optional<std::wstring>> answers) {
  std::lock_guard<std::mutex> lock(ScriptMutex());
  ScriptedAnswers().assign(answers.begin(), answers.end());
}

std::vector<std::wstring> OpenedWebAddressesForTesting() {
  std::lock_guard<std::mutex> lock(ScriptMutex());
  return ScriptOpenedAddresses();
}

}  // namespace platform
