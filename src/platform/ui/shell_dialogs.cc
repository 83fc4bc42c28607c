#include "platform/ui/shell_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"

namespace platform {
namespace {

// The state file where the headless backend records the addresses it was asked to open.
constexpr char kOpenedAddressesFile[] = "opened_addresses.txt";

std::mutex& ScriptMutex() {
  static std::mutex mu;
  return mu;
}
std::deque<std::optional<std::wstring>>& ScriptedAnswers() {
  static auto* answers = new std::deque<std::optional<std::wstring>>();
  return *answers;
}
std::vector<std::wstring>& OpenedAddresses() {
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
  internal::WindowBackend& backend = internal::WindowManager::Get().backend();
  if (backend.kind() == UiBackend::kGtk)
    return backend.OpenWebAddress(std::wstring(url));
  {
    std::lock_guard<std::mutex> lock(ScriptMutex());
    OpenedAddresses().emplace_back(url);
  }
  // Also in the machine's state, where the machine tool (and an end-to-end test) can read it.
  const std::string path = MachineStatePath(kOpenedAddressesFile);
  if (FILE* f = std::fopen(path.c_str(), "a")) {
    const std::string line = WideToUtf8(url) + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  } else {
    std::fprintf(stderr, "windows: cannot record the opened address in %s\n", path.c_str());
  }
  return true;
}

void SetFolderAnswersForTesting(std::vector<std::optional<std::wstring>> answers) {
  std::lock_guard<std::mutex> lock(ScriptMutex());
  ScriptedAnswers().assign(answers.begin(), answers.end());
}

std::vector<std::wstring> OpenedWebAddressesForTesting() {
  std::lock_guard<std::mutex> lock(ScriptMutex());
  return OpenedAddresses();
}

}  // namespace platform
