/*
 * Plays a line-based input script against the process's shown windows on a detached thread, so
 * that tests can drive the UI headlessly. StartInputScriptFromEnvironment reads the file the
 * script variable names, strips carriage returns, picks the snapshot folder and the timeout, and
 * hands the lines to a ScriptPlayer. Play runs the lines in order and stops at the first one that
 * fails. Controls are found by asking the locator set by SetScriptControlLocator. Input goes
 * through the runner set by SetScriptInputRunner, which moves the work onto the windows' thread.
 * Both hooks sit behind one mutex and are copied out before use, so no hook ever runs while that
 * mutex is held.
 */
#include "platform/ui/internal/input_script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/window_api.h"

namespace platform::internal {
namespace {

// How often a wait looks at the windows again.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Used when the timeout variable is unset, not a number, or not above zero.
constexpr int kDefaultTimeoutSeconds = 60;

std::mutex& LocatorMutex() {
  // Created on first use and never destroyed, so the detached player can still reach these objects
  // while statics are torn down at exit.
  static std::mutex* mu = new std::mutex;
  return *mu;
}

ScriptControlLocator& Locator() {
  static ScriptControlLocator* locator = new ScriptControlLocator;
  return *locator;
}

ScriptInputRunner& Runner() {
  static ScriptInputRunner* runner = new ScriptInputRunner;
  return *runner;
}

// `inject` on the windows' thread when the layer above gave a runner, else here.
bool Inject(const std::function<bool()>& inject) {
  // The runner is copied under the lock and called outside it. ok holds the result only if the
  // runner has called the function by the time it returns.
  ScriptInputRunner runner;
  {
    std::lock_guard<std::mutex> lock(LocatorMutex());
    runner = Runner();
  }
  if (!runner)
    return inject();
  bool ok = false;
  runner([&] { ok = inject(); });
  return ok;
}

// Keyboard input the windows' thread has not handled yet, handled now in posting order, so that
// the next line (a click that takes the focus from an edit) meets the typed text complete, as a
// person's slower hands would. Only with a runner: the queue belongs to the windows' thread.
void FlushKeyboardInput() {
  ScriptInputRunner runner;
  {
    std::lock_guard<std::mutex> lock(LocatorMutex());
    runner = Runner();
  }
  if (!runner)
    return;
  // The range WM_KEYDOWN..WM_CHAR covers key down, key up and WM_CHAR; WM_SYSKEYDOWN and
  // WM_SYSKEYUP fall outside it. The loop ends once none of these is left in the windows' thread's
  // queue.
  runner([] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE))
      DispatchMessage(&msg);
  });
}

void Say(const std::string& text) {
  // Flushed at once, so a test reading stderr sees each line's result even if the process ends
  // abruptly afterwards.
  std::fprintf(stderr, "input script: %s\n", text.c_str());
  std::fflush(stderr);
}

// The process's own shown top-level windows (message-only and child windows left out), newest
// first: handles grow with every window, so a pop-up comes before its owner.
std::vector<std::shared_ptr<WindowRecord>> ShownWindows(bool edits_only) {
  std::vector<std::shared_ptr<WindowRecord>> shown;
  for (auto& record : WindowManager::Get().Snapshot()) {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // The record's fields are read under the manager's mutex, which is taken again for each
    // record. Dead, closing, hidden, message-only and remote windows are skipped.
    if (!record->alive || record->destroying || !record->visible || record->message_only || record->remote)
      continue;
    // An edit may sit inside a pop-up (a child window); other windows count only at the top level.
    const bool is_edit = record->window_class && UpperCase(record->window_class->name) == L"EDIT";
    // With edits_only, only edit windows at any depth are kept. Without it, only top-level windows
    // are kept, whatever their class.
    if (edits_only ? !is_edit : record->parent != nullptr)
      continue;
    shown.push_back(record);
  }
  // Highest handle first, so front() is the newest window.
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->hwnd > b->hwnd; });
  return shown;
}

struct Found {
  HWND hwnd = nullptr;
  ScriptControl control;
};

// The newest shown window that shows control `id`.
bool FindShownControl(const std::wstring& id, Found* found) {
  ScriptControlLocator locator;
  {
    std::lock_guard<std::mutex> lock(LocatorMutex());
    locator = Locator();
  }
  // With no locator nothing is ever found. A plain wait then times out, while wait_hidden succeeds
  // at once.
  if (!locator)
    return false;
  for (const auto& record : ShownWindows(false)) {
    ScriptControl control;
    // A control that the locator knows but reports as not shown is passed over, so an older window
    // that shows it can still match.
    if (locator(record->hwnd, id, &control) && control.shown) {
      found->hwnd = record->hwnd;
      found->control = control;
      return true;
    }
  }
  return false;
}

class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<std::string> lines, std::string snapshot_folder, int timeout_seconds)
      : lines_(std::move(lines)), snapshot_folder_(std::move(snapshot_folder)), timeout_(timeout_seconds) {}

  void Play() {
    for (size_t i = 0; i < lines_.size(); ++i) {
      const std::string& line = lines_[i];
      // Skipped lines still count toward the line number, so errors cite 1-based line numbers of
      // the file as written.
      if (line.empty() || line[0] == '#')
        continue;
      std::string error;
      if (!PlayLine(line, &error)) {
        Say("line " + std::to_string(i + 1) + " (" + line + "): " + error + "; the script ends here");
        return;
      }
      // Each line is echoed only after it succeeds. After a failure, "done" is never printed.
      Say(line);
    }
    Say("done");
  }

 private:
  bool PlayLine(const std::string& line, std::string* error) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in, rest);
    // Only one separating space is dropped. "type  hi" types " hi", keeping the second space.
    if (!rest.empty() && rest[0] == ' ')
      rest.erase(0, 1);
    // The wide form serves control ids and typed text. rest stays in UTF-8 for numbers, paths and
    // file names.
    const std::wstring argument = Utf8ToWide(rest);
    if (verb == "wait")
      return WaitFor(argument, Want::kEnabled, error);
    if (verb == "wait_disabled")
      return WaitFor(argument, Want::kDisabled, error);
    if (verb == "wait_hidden")
      return WaitFor(argument, Want::kHidden, error);
    if (verb == "wait_edit")
      return WaitForEdit(true, error);
    if (verb == "wait_no_edit")
      return WaitForEdit(false, error);
    if (verb == "click")
      return ClickControl(argument, error);
    if (verb == "click_at")
      return ClickAt(rest, error);
    if (verb == "key")
      return PressKey(rest, error);
    if (verb == "alt_f4")
      return SystemClose(error);
    if (verb == "type")
      return TypeText(argument, error);
    if (verb == "folder") {
      std::vector<std::optional<std::wstring>> answers;
      // An empty argument queues an answer that holds no folder.
      answers.push_back(argument.empty() ? std::nullopt : std::optional<std::wstring>(argument));
      SetFolderAnswersForTesting(std::move(answers));
      return true;
    }
    if (verb == "snapshot")
      return Snapshot(rest, error);
    if (verb == "text")
      return SayText(argument, error);
    if (verb == "wait_file")
      return WaitForFile(rest, error);
    *error = "unknown command \"" + verb + "\"";
    return false;
  }

  enum class Want { kEnabled, kDisabled, kHidden };

  // Polls until the control is in the wanted state, at most the time-out.
  bool WaitFor(const std::wstring& id, Want want, std::string* error) {
    // The deadline is fixed once, and the state is checked before the clock. A state that already
    // holds therefore succeeds at once, even with a short timeout. Between checks the loop sleeps
    // kPollInterval.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_);
    for (;;) {
      Found found;
      const bool present = FindShownControl(id, &found);
      if ((want == Want::kEnabled && present && found.control.enabled) ||
          (want == Want::kDisabled && present && !found.control.enabled) ||
          (want == Want::kHidden && !present))
        return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        *error = "timed out after " + std::to_string(timeout_) + " s";
        return false;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
  }

  bool WaitForEdit(bool shown, std::string* error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_);
    // The loop continues while the presence of an edit differs from what is wanted. For example,
    // wait_edit with no edit shown has empty()==true==shown, so it keeps polling.
    while (ShownWindows(true).empty() == shown) {
      if (std::chrono::steady_clock::now() >= deadline) {
        *error = "timed out after " + std::to_string(timeout_) + " s";
        return false;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
    return true;
  }

  bool ClickControl(const std::wstring& id, std::string* error) {
    if (!WaitFor(id, Want::kEnabled, error))
      return false;
    Found found;
    // The control is looked up again because it can vanish between the wait and the click.
    if (!FindShownControl(id, &found)) {
      *error = "the control went away";
      return false;
    }
    const RECT& r = found.control.rect;
    // The click lands at the middle of the control's rectangle. (10,20,110,60) gives the point
    // (60,40).
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (!Inject([&] { return InjectClick(found.hwnd, middle); })) {
      *error = "the click was refused (window disabled or gone)";
      return false;
    }
    return true;
  }

  bool WaitForFile(const std::string& path, std::string* error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_);
    // The file counts as present once it can be opened for reading.
    while (!std::ifstream(path)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        *error = "timed out after " + std::to_string(timeout_) + " s";
        return false;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
    return true;
  }

  bool SayText(const std::wstring& id, std::string* error) {
    Found found;
    if (!WaitFor(id, Want::kEnabled, error) || !FindShownControl(id, &found)) {
      // WaitFor sets the error when it times out. If it succeeded but the second lookup failed,
      // the error is still empty and gets its own message. This relies on Play passing a fresh,
      // empty string.
      if (error->empty())
        *error = "the control went away";
      return false;
    }
    Say("text " + WideToUtf8(id) + " = " + WideToUtf8(found.control.text));
    return true;
  }

  bool ClickAt(const std::string& text, std::string* error) {
    std::istringstream in(text);
    POINT point{};
    if (!(in >> point.x >> point.y)) {
      *error = "expected two numbers";
      return false;
    }
    const auto windows = ShownWindows(false);
    // The two numbers go with the newest shown top-level window, not with any control.
    if (windows.empty() || !Inject([&] { return InjectClick(windows.front()->hwnd, point); })) {
      *error = "no window took the click";
      return false;
    }
    return true;
  }

  HWND KeyTarget() {
    // The newest shown edit takes keys first, even when it sits inside a pop-up. Otherwise the
    // newest top-level window takes them.
    auto edits = ShownWindows(true);
    if (!edits.empty())
      return edits.front()->hwnd;
    auto windows = ShownWindows(false);
    return windows.empty() ? nullptr : windows.front()->hwnd;
  }

  bool PressKey(const std::string& text, std::string* error) {
    char* end = nullptr;
    const long key = std::strtol(text.c_str(), &end, 10);
    // The code must be a whole base-10 number in 1..255. "13" passes, while "13x", "0" and "300"
    // fail.
    if (text.empty() || *end != '\0' || key <= 0 || key > 255) {
      *error = "expected a virtual-key code from 1 to 255";
      return false;
    }
    HWND target = KeyTarget();
    if (!target || !Inject([&] { return InjectKey(target, static_cast<UINT>(key)); })) {
      *error = "no window took the key";
      return false;
    }
    // Keyboard input is flushed only after a key that was taken, so the next line meets its
    // effect.
    FlushKeyboardInput();
    return true;
  }

  bool TypeText(const std::wstring& text, std::string* error) {
    HWND target = KeyTarget();
    if (!target) {
      *error = "no window to type into";
      return false;
    }
    for (wchar_t ch : text) {
      // Characters go one at a time. A refusal stops the command, but the characters before it
      // have already been posted.
      if (!Inject([&] { return InjectChar(target, ch); })) {
        *error = "the window refused a character";
        return false;
      }
    }
    FlushKeyboardInput();
    return true;
  }

  // Alt+F4 as the system menu hands it to the window: the close command.
  bool SystemClose(std::string* error) {
    const auto windows = ShownWindows(false);
    // Posted straight to the newest shown top-level window rather than through Inject.
    if (windows.empty() || !PostMessage(windows.front()->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0)) {
      *error = "no window to close";
      return false;
    }
    return true;
  }

  bool Snapshot(const std::string& name, std::string* error) {
    // The name must be non-empty and free of '/', so the picture lands directly in the snapshot
    // folder as name + ".png".
    if (name.empty() || name.find('/') != std::string::npos) {
      *error = "expected a file name without folders";
      return false;
    }
    // The pending paint of the last change is composed by the UI thread; give it the moment a
    // person's eye would need before the picture is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const auto windows = ShownWindows(false);
    // Only the newest shown top-level window is saved.
    if (windows.empty() || !SaveWindowPng(windows.front()->hwnd, snapshot_folder_ + "/" + name + ".png")) {
      *error = "no window could be saved";
      return false;
    }
    return true;
  }

  // Every line of the file, comments and blanks included, so indices map to file line numbers.
  std::vector<std::string> lines_;
  std::string snapshot_folder_;
  // Seconds allowed to each wait-style command on its own; the limit does not cover the whole
  // script.
  int timeout_;
};

}  // namespace

ScriptControlLocator CurrentScriptControlLocator() {
  // A copy taken under the lock, so the caller can use it without holding the mutex.
  std::lock_guard<std::mutex> lock(LocatorMutex());
  return Locator();
}

void StartInputScriptFromEnvironment() {
  const char* path = std::getenv("CORVANE_UI_SCRIPT");
  // An unset or empty variable leaves the backend without a script.
  if (!path || !*path)
    return;
  std::ifstream in(path);
  if (!in) {
    Say(std::string("cannot read ") + path);
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Lines of files with CRLF line endings lose their trailing '\r'.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  std::string folder = path;
  const size_t slash = folder.rfind('/');
  // Snapshots default to the script's own folder: "/tmp/s/run.txt" gives "/tmp/s", and a bare
  // "run.txt" gives ".". The snapshot variable overrides this.
  folder = slash == std::string::npos ? "." : folder.substr(0, slash);
  if (const char* snapshots = std::getenv("CORVANE_UI_SNAPSHOTS"); snapshots && *snapshots)
    folder = snapshots;
  int timeout = kDefaultTimeoutSeconds;
  // "abc" and "0" keep the 60-second default, and "5" gives 5 seconds.
  if (const char* seconds = std::getenv("CORVANE_UI_SCRIPT_TIMEOUT"); seconds && std::atoi(seconds) > 0)
    timeout = std::atoi(seconds);
  // The player touches only the window table (never destroyed) and posts input; it may outlive the
  // run, so it is detached and owns everything it uses.
  std::thread([player = ScriptPlayer(std::move(lines), folder, timeout)]() mutable {
    // The lambda is mutable because Play is a non-const member of the captured player.
    player.Play();
  }).detach();
}

}  // namespace platform::internal

namespace platform {

void SetScriptControlLocator(ScriptControlLocator locator) {
  // This replaces the locator under the same mutex that the player copies it under, so a change
  // takes effect at the player's next lookup.
  std::lock_guard<std::mutex> lock(internal::LocatorMutex());
  internal::Locator() = std::move(locator);
}

void SetScriptInputRunner(ScriptInputRunner runner) {
  // The runner is replaced under that same mutex. Until one is set, injection runs on the script
  // thread, and FlushKeyboardInput does nothing.
  std::lock_guard<std::mutex> lock(internal::LocatorMutex());
  internal::Runner() = std::move(runner);
}

}  // namespace platform
