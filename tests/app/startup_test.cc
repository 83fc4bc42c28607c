// Start-up pieces: the settings derived after the command line, the install folders, and the hidden
// instance window with its main window and private messages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/app_messages.h"
#include "app/custom_settings.h"
#include "app/do_app.h"
#include "app/installer_main.h"
#include "app/log_assist.h"
#include "app/main_window_seam.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "app/startup_settings.h"
#include "app/utility_window.h"
#include "app_test_machine.h"
#include "base/at_exit.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "platform/ui/window_api.h"
#include "sysutil/os_version.h"
#include "window_test_support.h"

namespace app_test {
namespace {

class StartupTest : public AppMachineTest {
 protected:
  void SetUp() override {
    AppMachineTest::SetUp();
    sysutil::ResetOsVersionCacheForTesting();
    unsetenv(app::kDebugEnvironmentVariable);
  }
  void TearDown() override {
    unsetenv(app::kDebugEnvironmentVariable);
    sysutil::ResetOsVersionCacheForTesting();
    AppMachineTest::TearDown();
  }
};

TEST_F(StartupTest, InstallFolders) {
  struct Case {
    const char* name;
    MachineOptions machine;
    std::wstring install_path_arg;
    std::wstring program_files;
    std::wstring install_dir;
  };
  const Case cases[] = {
      {"no D: drive: the machine's Program Files",
       {},
       L"",
       L"C:\\Program Files (x86)",
       L"C:\\Program Files (x86)\\Corvane"},
      {"a fixed D: drive wins",
       {.fixed_d_drive = true},
       L"",
       L"D:\\Program Files",
       L"D:\\Program Files\\Corvane"},
      {"-installpath: is taken as it stands",
       {.fixed_d_drive = true},
       L"E:\\X",
       L"D:\\Program Files",
       L"E:\\X"},
      {"before Vista the fixed folder",
       {.version = "5.1.2600"},
       L"",
       L"C:\\Program Files",
       L"C:\\Program Files\\Corvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseMachine(c.machine);
    sysutil::ResetOsVersionCacheForTesting();
    app::ResetRunSettingsForTesting();
    app::RunSettings& s = app::GetRunSettings();
    s.product_name = L"Corvane";
    s.install_path_arg = c.install_path_arg;
    app::ChooseInstallFolders();
    EXPECT_EQ(s.program_files, c.program_files);
    EXPECT_EQ(s.install_dir, c.install_dir);
  }
}

TEST_F(StartupTest, DerivedSettings) {
  struct Case {
    const char* name;
    const char* environment;  // null: unset
    std::vector<std::wstring> arguments;
    bool debug;
    std::wstring shortcut_folder;
  };
  const Case cases[] = {
      {"plain run", nullptr, {}, false, L"\\Corvane"},
      {"environment variable set", "1", {}, true, L"\\Corvane"},
      {"environment variable longer than its buffer",
       "0123456789012345678901234567890123456789012345678901234567890"
       "12345678901234567890123456789012345678901234567890",
       {},
       true,
       L"\\Corvane"},
      {"environment variable empty", "", {}, false, L"\\Corvane"},
      {"-debug", nullptr, {L"-debug"}, true, L"\\Corvane"},
      {"simplified Chinese: the fixed folder", nullptr, {L"-lan:lan_cn"}, false, L"\\Corvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::ResetRunSettingsForTesting();
    if (c.environment)
      setenv(app::kDebugEnvironmentVariable, c.environment, 1);
    else
      unsetenv(app::kDebugEnvironmentVariable);
    app::RunSettings& s = app::GetRunSettings();
    s.international = true;
    app::ReadCustomSettings();
    s.shortcut_name = L"Other";  // the built-in names are replaced whatever they say
    s.uninstall_shortcut_name = L"Other_unload";
    app::CompleteRunSettings(c.arguments);
    EXPECT_EQ(s.debug, c.debug);
    EXPECT_EQ(s.shortcut_name, L"Corvane.lnk");
    EXPECT_EQ(s.uninstall_shortcut_name, L"Corvane_unload.lnk");
    EXPECT_EQ(s.shortcut_folder, c.shortcut_folder);
    EXPECT_EQ(s.default_channel_token.size(), 32u);
    EXPECT_EQ(s.app_code.size(), 32u);
    EXPECT_FALSE(s.prompt_file.empty());
    app::LoadPromptTexts();  // also removes the temporary file again
  }
}

TEST_F(StartupTest, ShortcutFolderFollowsTheProductNameOutsideSimplifiedChinese) {
  app::RunSettings& s = app::GetRunSettings();
  s.product_name = L"CorvaneGlobal";
  app::CompleteRunSettings({L"-lan:lan_en"});
  EXPECT_EQ(s.shortcut_folder, L"\\CorvaneGlobal");
  app::LoadPromptTexts();
}

// --- The instance window --------------------------------------------------------------------------

class UtilityWindowTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    app::GetRunSettings().window_class = L"CorvaneDownloaderWindow";
  }
  void TearDown() override {
    app::CUtilityWindow::Get().Destroy();
    app::SetStartupHooks({});
    StartupTest::TearDown();
  }

  // Installs hooks that make `window` (null: the object cannot be made).
  void UseMainWindow(base::scoped_refptr<FakeMainWindow> window) {
    app::StartupHooks hooks;
    hooks.create_main_window = [window]() { return base::scoped_refptr<app::IMainWindow>(window.get()); };
    hooks.build_info_url = [] { return std::string("https://info.example/query"); };
    hooks.release_drawing_resources = [this] { ++released_; };
    app::SetStartupHooks(std::move(hooks));
  }

  int released_ = 0;
};

TEST_F(UtilityWindowTest, IdentityAndMainWindowLayout) {
  auto window = base::MakeRefCounted<FakeMainWindow>(true);
  UseMainWindow(window);
  app::GetRunSettings().language_id = 3;
  ASSERT_TRUE(app::CUtilityWindow::Get().Create());
  const platform::HWND hwnd = app::CUtilityWindow::Get().hwnd();
  EXPECT_EQ(app::GetUtilityWindowHandle(), hwnd);
  EXPECT_EQ(platform::GetClassName(hwnd), L"CorvaneDownloaderWindow");
  EXPECT_EQ(platform::GetWindowText(hwnd), app::INSTANCE_WINDOW_TITLE);
  EXPECT_EQ(platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA), app::INSTANCE_MARKER);
  EXPECT_EQ(platform::GetWindowLongPtr(hwnd, platform::GWL_STYLE) & platform::WS_POPUP, platform::WS_POPUP);
  EXPECT_FALSE(platform::IsWindowVisible(hwnd));
  EXPECT_EQ(platform::FindWindowEx(platform::HWND_MESSAGE, nullptr, L"CorvaneDownloaderWindow",
                                   app::INSTANCE_WINDOW_TITLE),
            hwnd);
  EXPECT_EQ(window->layout_, L"JPUIMainWindow");
  EXPECT_EQ(app::GetRunSettings().info_url, "https://info.example/query");
  EXPECT_EQ(app::CUtilityWindow::Get().main_window(), window.get());

  app::CUtilityWindow::Get().Destroy();
  EXPECT_FALSE(platform::IsWindow(hwnd));
  EXPECT_EQ(app::GetUtilityWindowHandle(), nullptr);
  EXPECT_EQ(app::CUtilityWindow::Get().main_window(), nullptr);
  EXPECT_EQ(released_, 1);
  app::SetStartupHooks({});  // the maker held a reference too
  EXPECT_TRUE(window->HasOneRef()) << "the hidden window let go of the main window object";
}

TEST_F(UtilityWindowTest, CreationFailsWithoutAMainWindow) {
  struct Case {
    const char* name;
    bool hook;
    bool object;
    bool create_ok;
  };
  const Case cases[] = {
      {"no main window maker", false, false, false},
      {"the object cannot be made", true, false, false},
      {"the window cannot be made from its layout", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::SetStartupHooks({});
    base::scoped_refptr<FakeMainWindow> window;
    if (c.object)
      window = base::MakeRefCounted<FakeMainWindow>(c.create_ok);
    if (c.hook)
      UseMainWindow(window);
    EXPECT_FALSE(app::CUtilityWindow::Get().Create());
    EXPECT_EQ(app::CUtilityWindow::Get().hwnd(), nullptr);
    EXPECT_EQ(app::CUtilityWindow::Get().main_window(), nullptr);
    EXPECT_EQ(platform::FindWindowEx(platform::HWND_MESSAGE, nullptr, L"CorvaneDownloaderWindow",
                                     app::INSTANCE_WINDOW_TITLE),
              nullptr);
    app::SetStartupHooks({});
    if (window) {
      EXPECT_TRUE(window->HasOneRef()) << "a failed creation keeps no main window object";
    }
  }
}

TEST_F(UtilityWindowTest, PrivateMessages) {
  auto window = base::MakeRefCounted<FakeMainWindow>(true);
  UseMainWindow(window);
  ASSERT_TRUE(app::CUtilityWindow::Get().Create());
  const platform::HWND hwnd = app::CUtilityWindow::Get().hwnd();

  EXPECT_TRUE(platform::PostMessage(hwnd, app::UM_SHOW_EXISTING, 0, 0));
  ASSERT_TRUE(PumpUntil([&] { return window->show_existing_ == 1; }));

  platform::WNDCLASSEXW wc;
  wc.lpfnWndProc = &platform::DefWindowProc;
  wc.lpszClassName = L"AppTestEditHost";
  platform::RegisterClassEx(wc);
  const platform::HWND host = platform::CreateWindowEx(0, L"AppTestEditHost", L"", platform::WS_POPUP, 0, 0,
                                                       10, 10, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(
      platform::SendMessage(hwnd, app::UM_EDIT_HOST_CLOSED, 0, reinterpret_cast<platform::LPARAM>(host)), 0);
  EXPECT_FALSE(platform::IsWindow(host));
  EXPECT_EQ(window->take_path_, 1);
  // A stale host handle is not a window any more: only the edit text is taken over.
  EXPECT_EQ(
      platform::SendMessage(hwnd, app::UM_EDIT_HOST_CLOSED, 0, reinterpret_cast<platform::LPARAM>(host)), 0);
  EXPECT_EQ(window->take_path_, 2);
}

TEST_F(UtilityWindowTest, HandOverFindsOnlyTheMarkedWindow) {
  auto window = base::MakeRefCounted<FakeMainWindow>(true);
  UseMainWindow(window);
  ASSERT_TRUE(app::CUtilityWindow::Get().Create());
  const platform::HWND hwnd = app::CUtilityWindow::Get().hwnd();

  platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, 1234);
  EXPECT_FALSE(app::HandOverToRunningInstance()) << "user data must be the marker";
  platform::SetWindowLongPtr(hwnd, platform::GWLP_USERDATA, app::INSTANCE_MARKER);

  app::GetRunSettings().window_class = L"";
  EXPECT_FALSE(app::HandOverToRunningInstance()) << "no class name, no instance";
  app::GetRunSettings().window_class = L"OtherInstallerWindow";
  EXPECT_FALSE(app::HandOverToRunningInstance());
  app::GetRunSettings().window_class = L"CorvaneDownloaderWindow";

  EXPECT_TRUE(app::HandOverToRunningInstance());
  ASSERT_TRUE(PumpUntil([&] { return window->show_existing_ == 1; }));
}

// A main window that ends the run as soon as the UI loop has handed on what was posted before it.
class QuickMainWindow : public base::RefCountedThreadSafe<QuickMainWindow>, public app::IMainWindow {
 public:
  void AddRef() const override { base::RefCountedThreadSafe<QuickMainWindow>::AddRef(); }
  void Release() const override { base::RefCountedThreadSafe<QuickMainWindow>::Release(); }
  bool CreateFromLayout(std::wstring_view) override {
    base::GetThreadLoop(base::kUiThread)->PostTask(base::BindLambda([] { platform::PostQuitMessage(0); }));
    return true;
  }
  void ShowExisting() override {}
  void TakeInstallPathText() override {}

 private:
  friend class base::RefCountedThreadSafe<QuickMainWindow>;
  ~QuickMainWindow() override = default;
};

// The built-in settings are read before the log runs; a run without them still says so in its log,
// right after the line that starts the run.
TEST_F(UtilityWindowTest, MissingBuiltInSettingsReachTheLog) {
  base::AtExitManager at_exit;
  app::ReadCustomSettings(L"NO_SUCH_SETTINGS");
  ASSERT_TRUE(app::GetRunSettings().custom_settings_failed);
  app::GetRunSettings().window_class = L"CorvaneDownloaderWindow";
  auto window = base::MakeRefCounted<QuickMainWindow>();
  app::StartupHooks hooks;
  hooks.create_main_window = [window]() { return base::scoped_refptr<app::IMainWindow>(window.get()); };
  app::SetStartupHooks(std::move(hooks));

  EXPECT_EQ(app::DoApp(), 1);
  app::SetStartupHooks({});
  const platform::TranslatedPath log =
      platform::WindowsToHostPath(app::GetRunSettings().work_dir + L"\\0.log");
  ASSERT_TRUE(log);
  std::ifstream in(log.host_path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t separator = text.find("###########################################");
  ASSERT_NE(separator, std::string::npos) << text;
  EXPECT_NE(text.find("get custom setting failed!", separator), std::string::npos) << text;
}

// --- Shutdown while other threads post ----------------------------------------------------------

// A task that counts whether it ran or was dropped, so that the test sees every task end once.
struct TaskTally {
  std::atomic<int> created{0};
  std::atomic<int> ended{0};
};

class CountedWork {
 public:
  explicit CountedWork(TaskTally* tally) : tally_(tally) { tally_->created.fetch_add(1); }
  CountedWork(const CountedWork& other) : tally_(other.tally_) { tally_->created.fetch_add(1); }
  ~CountedWork() { tally_->ended.fetch_add(1); }
  void operator()() const {}

 private:
  TaskTally* tally_;  // Not owned; outlives every task.
};

// Pool threads that log and post to the named loops (through the table and through addresses they
// read once, as a fetcher keeps the IO loop) from the moment the main window exists until told to
// stop. The main window asks the UI loop to quit at once, so the installer shuts down under them.
class RacingMainWindow : public base::RefCountedThreadSafe<RacingMainWindow>, public app::IMainWindow {
 public:
  static constexpr int kPosters = 4;
  static constexpr int kLoops = 3;

  void AddRef() const override { base::RefCountedThreadSafe<RacingMainWindow>::AddRef(); }
  void Release() const override { base::RefCountedThreadSafe<RacingMainWindow>::Release(); }
  bool CreateFromLayout(std::wstring_view) override {
    for (int i = 0; i < kPosters; ++i)
      posters_.emplace_back([this] { Post(); });
    // Shutdown starts while the posters run: wait until each has posted at least once.
    while (accepted_.load() < kPosters)
      std::this_thread::yield();
    platform::PostQuitMessage(0);
    return true;
  }
  void ShowExisting() override {}
  void TakeInstallPathText() override {}

  // Lets the posters go on until each loop has refused one of their posts, then stops them.
  void StopAfterRefusals() {
    while (refused_loops_.load() != (1 << kLoops) - 1)
      std::this_thread::yield();
    stop_.store(true);
    for (std::thread& t : posters_)
      t.join();
  }

  TaskTally tally_;
  std::atomic<int> accepted_{0};

 private:
  friend class base::RefCountedThreadSafe<RacingMainWindow>;
  ~RacingMainWindow() override = default;

  void Post() {
    base::MessageLoop* cached[kLoops];
    for (int i = 0; i < kLoops; ++i)
      cached[i] = base::GetThreadLoop(i);
    for (int n = 0; !stop_.load(); ++n) {
      simlog::LogAssist::Get().Log("pool", n, simlog::kLogLevel, "a pool thread's line", true);
      const int index = n % kLoops;
      base::MessageLoop* loop = n % 2 ? cached[index] : base::GetThreadLoop(index);
      if (loop->PostTask(base::BindLambda(CountedWork(&tally_))))
        accepted_.fetch_add(1);
      else
        refused_loops_.fetch_or(1 << index);
    }
  }

  std::vector<std::thread> posters_;
  std::atomic<int> refused_loops_{0};
  std::atomic<bool> stop_{false};
};

// Loops go away at shutdown while pool threads still post into them (a transfer that logs, a
// fetcher holding the IO loop): every such post is refused and every accepted task ends exactly
// once, without a post ever reaching a destroyed loop (the sanitizer builds watch the memory).
TEST_F(UtilityWindowTest, PostsRacingTheShutdownAreRefused) {
  base::AtExitManager at_exit;
  auto window = base::MakeRefCounted<RacingMainWindow>();
  app::StartupHooks hooks;
  hooks.create_main_window = [window]() { return base::scoped_refptr<app::IMainWindow>(window.get()); };
  app::SetStartupHooks(std::move(hooks));

  EXPECT_EQ(app::DoApp(), 1);
  window->StopAfterRefusals();
  app::SetStartupHooks({});

  EXPECT_GE(window->accepted_.load(), RacingMainWindow::kPosters);
  EXPECT_EQ(window->tally_.ended.load(), window->tally_.created.load());
  for (int i = 0; i < RacingMainWindow::kLoops; ++i)
    EXPECT_FALSE(base::GetThreadLoop(i)->PostTask(base::BindLambda([] {}))) << "loop " << i;
}

}  // namespace
}  // namespace app_test
