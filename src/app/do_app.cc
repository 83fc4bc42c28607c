#include "app/do_app.h"

#include <memory>

#include "app/app_config.h"
#include "app/internal/folder_util.h"
#include "app/log_assist.h"
#include "app/run_settings.h"
#include "app/utility_window.h"
#include "base/lazy_instance.h"
#include "base/message_loop.h"
#include "base/thread.h"
#include "base/thread_loops.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"
#include "platform/ui/message_pump_for_ui.h"
#include "platform/volume.h"
#include "sysutil/machine_facts.h"
#include "sysutil/os_version.h"

namespace app {

namespace {

// Log lines of this module carry the module's name rather than a file path.
constexpr char kSource[] = "DoApp";

// The edition labels of the start-up line, kept in the Chinese code page GB2312 and written byte for
// byte: "%s程序启动,版本为%s", "官网版" / "内网版", "国际版" / "国内版".
constexpr char kStartLineGb2312[] = "%s\xB3\xCC\xD0\xF2\xC6\xF4\xB6\xAF,\xB0\xE6\xB1\xBE\xCE\xAA%s";
constexpr char kOfficialSiteGb2312[] = "\xB9\xD9\xCD\xF8\xB0\xE6";
constexpr char kInternalSiteGb2312[] = "\xC4\xDA\xCD\xF8\xB0\xE6";
constexpr char kInternationalGb2312[] = "\xB9\xFA\xBC\xCA\xB0\xE6";
constexpr char kDomesticGb2312[] = "\xB9\xFA\xC4\xDA\xB0\xE6";

template <const char* kName>
struct NamedThreadTraits {
  static base::Thread* New(void* storage) { return new (storage) base::Thread(kName); }
};

constexpr char kFileThreadName[] = "file_thread";
constexpr char kIoThreadName[] = "io_thread";
constexpr char kUiThreadName[] = "ui_thread";

base::LazyInstance<base::Thread, NamedThreadTraits<kFileThreadName>> g_file_thread;
base::LazyInstance<base::Thread, NamedThreadTraits<kIoThreadName>> g_io_thread;

void StartWorker(base::Thread& thread, base::MessageLoop::Type type, int slot) {
  if (!thread.IsRunning()) {
    base::Thread::Options options;
    options.type = type;
    thread.StartWithOptions(options);
  }
  base::SetThreadLoop(slot, thread.message_loop());
}

// The slot keeps the stopped thread's loop: the thread retires it rather than freeing it, so a
// pool thread or a fetcher that posts there during shutdown is refused instead of reaching freed
// memory.
void StopWorker(base::Thread& thread) {
  thread.Stop();
}

void Log(int line, const std::string& message, bool enabled) {
  simlog::LogAssist::Get().Log(kSource, line, simlog::kLogLevel, message, enabled);
}

}  // namespace

base::Thread& FileThread() {
  return g_file_thread.Get();
}

base::Thread& IoThread() {
  return g_io_thread.Get();
}

void ChooseInstallFolders() {
  RunSettings& settings = GetRunSettings();
  if (sysutil::GetOsVersionCode() > 6)
    settings.program_files = platform::GetSpecialFolderPath(platform::kCsidlProgramFiles, false);
  else
    settings.program_files = L"C:\\Program Files";
  for (const std::wstring& drive : platform::GetLogicalDriveStrings()) {
    if (drive == L"D:\\" && platform::GetDriveType(drive) == platform::DriveType::kFixed) {
      settings.program_files = L"D:\\Program Files";
      break;
    }
  }
  settings.install_dir = !settings.install_path_arg.empty()
                             ? settings.install_path_arg
                             : settings.program_files + L"\\" + settings.product_name;
}

int DoApp() {
  RunSettings& settings = GetRunSettings();

  StartWorker(FileThread(), base::MessageLoop::Type::kDefault, base::kFileThread);
  StartWorker(IoThread(), base::MessageLoop::Type::kIO, base::kIoThread);

  platform::InstallMessagePumpForUI();
  auto ui_loop = std::make_unique<base::MessageLoop>(base::MessageLoop::Type::kUI);
  ui_loop->set_name(kUiThreadName);
  base::SetThreadLoop(base::kUiThread, ui_loop.get());

  settings.package_path = platform::GetSpecialFolderPath(platform::kCsidlLocalAppData, false);
  settings.work_dir = GetAppConfig().GetWorkFolder();
  settings.data_dir = GetAppConfig().GetDataFolder();
  internal::CreateFolderTree(settings.work_dir);
  simlog::LogAssist::Get().Init(simlog::kLogLevel, platform::WideToAnsi(settings.work_dir));
  Log(__LINE__, "###########################################", true);
  // The built-in settings were read before the log existed; their failure is written now.
  if (settings.custom_settings_failed)
    Log(__LINE__, "get custom setting failed!", true);

  ChooseInstallFolders();

  Log(__LINE__,
      simlog::LogFormat("downloader start:OS language:%d    %d",
                        static_cast<int>(settings.system_language_id),
                        static_cast<int>(settings.fallback_index)),
      true);

  settings.installer_version =
      platform::WideToAnsi(sysutil::GetModuleVersionText(platform::GetModuleHandle()));

  Log(__LINE__,
      simlog::LogFormat(kStartLineGb2312, settings.official_site ? kOfficialSiteGb2312 : kInternalSiteGb2312,
                        settings.international ? kInternationalGb2312 : kDomesticGb2312),
      settings.debug);
  Log(__LINE__, simlog::LogFormat("Param Path:%s", platform::WideToAnsi(settings.install_path_arg).c_str()),
      settings.debug);

  CUtilityWindow& utility_window = CUtilityWindow::Get();
  if (utility_window.Create()) {
    ui_loop->Run();
    utility_window.Destroy();
  } else {
    // No loop runs, but the log lines of this run are still queued on the UI loop (the first hop
    // of the log). Letting the queue drain once hands them to the log thread, so a run that could
    // not show its window still leaves its record.
    ui_loop->RunUntilIdle();
  }

  // The main window loads the prompt table and deletes its temporary copy; a run that never got
  // that far must not leave the copy behind in the user's temporary folder.
  if (!settings.prompt_file.empty() && platform::PathExists(settings.prompt_file)) {
    platform::SetFileAttributes(settings.prompt_file, platform::kFileAttributeNormal);
    platform::DeleteFile(settings.prompt_file);
  }

  StopWorker(IoThread());
  StopWorker(FileThread());
  simlog::LogAssist::Get().StopThread();

  // Queued UI tasks (log hand-overs included) are dropped, the exit tasks run, and the loop stays
  // in its slot refusing posts for the rest of the process.
  base::MessageLoop::Retire(std::move(ui_loop));
  return 1;
}

}  // namespace app
