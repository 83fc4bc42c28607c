/*
 * Runs the package's extraction and the engine installation for an InstallWindow from worker
 * threads. ExtractPackage moves onto the file thread and runs ExtractInAttempts, which closes
 * running product processes, then tries the built-in decoder, 7za on the package, and 7za on the
 * installer's own executable, stopping at the first success. Results reach the window directly
 * through CallWindow on the calling thread, or through PostToWindow on the UI loop. Both read
 * window_ when they run, so after Shutdown clears it no call reaches the window.
 */
#include "UI/package_install.h"

#include <utility>

#include "UI/close_product_processes.h"
#include "UI/extract_with_7za.h"
#include "UI/extract_with_decoder.h"
#include "app/config_file.h"
#include "app/log_assist.h"
#include "app/run_settings.h"
#include "base/message_loop.h"
#include "base/task.h"
#include "base/thread_loops.h"
#include "platform/file_system.h"
#include "platform/module.h"
#include "platform/text_encoding.h"
#include "sysutil/access_rights.h"
#include "sysutil/file_util.h"
#include "sysutil/firewall_util.h"
#include "sysutil/os_version.h"
#include "sysutil/process_util.h"

namespace install {
namespace {

// "Create release path：%s": the built-in line carries a full-width colon in the Chinese code page.
constexpr char kCreateReleasePathLine[] = "Create release path\xA3\xBA%s";

std::string Ansi(const std::wstring& text) {
  return platform::WideToAnsi(text);
}

// The prompt shown for a failed engine installation, by its exit code.
const char* EnginePromptFor(int exit_code) {
  // Only 103 and 104 have prompt keys of their own.
  switch (exit_code) {
    case 103:
      return "Authority";
    case 104:
      return "Graphics";
    default:  // 101 (files in use), -1 (not started) and everything else.
      return "Fileoccupied";
  }
}

}  // namespace

PackageInstall::PackageInstall(InstallWindow* window, Options options)
    : window_(window), options_(std::move(options)) {}

PackageInstall::~PackageInstall() = default;

void PackageInstall::SetPreviousInstallDir(const std::wstring& folder) {
  previous_install_dir_ = folder;
}

void PackageInstall::Shutdown() {
  // Posted tasks still run afterwards but find no window and do nothing.
  window_.store(nullptr);
}

void PackageInstall::PostToWindow(std::function<void(InstallWindow*)> call) {
  // Nothing happens without a UI loop. The task holds a reference to this object and loads window_
  // only when it runs on the UI thread.
  base::MessageLoop* ui = base::GetThreadLoop(base::kUiThread);
  if (!ui)
    return;
  base::scoped_refptr<PackageInstall> self(this);
  ui->PostTask(base::BindLambda([self, call = std::move(call)] {
    if (InstallWindow* window = self->window_.load())
      call(window);
  }));
}

void PackageInstall::ExtractPackage() {
  base::MessageLoop* file_loop = base::GetThreadLoop(base::kFileThread);
  // Re-posts itself onto the file thread when called elsewhere, binding the object through
  // base::Retained; without a file loop it runs on the current thread.
  if (file_loop && base::MessageLoop::current() != file_loop) {
    file_loop->PostTask(base::Bind(&PackageInstall::ExtractPackage, base::Retained(this)));
    return;
  }
  const bool success = ExtractInAttempts();
  // The outcome reaches the window on the UI thread whether extraction succeeded or not.
  PostToWindow([success](InstallWindow* window) { window->OnPackageVerified(success); });
}

bool PackageInstall::ExtractInAttempts() {
  const app::RunSettings& settings = app::GetRunSettings();
  const std::wstring& install_dir = settings.install_dir;
  const std::wstring& package = settings.package_path;

  ProcessCloser closer;
  closer.product_name = settings.product_name;
  // The closing tool is looked for under the previous install folder when one was set, else under
  // the new one.
  closer.tool_base = previous_install_dir_.empty() ? install_dir : previous_install_dir_;
  closer.os_is_64bit = sysutil::OsIs64Bit();
  closer.timeout_ms = options_.close_tool_timeout_ms;
  CloseProductProcesses(closer);

  CORVANE_LOG(true, "Start Extract File");
  CORVANE_LOG(settings.debug, "Extract file path:%s, install path%s", Ansi(package).c_str(),
              Ansi(install_dir).c_str());
  if (!platform::IsDirectory(install_dir)) {
    // The trailing separator makes the whole tree, including its last folder, get created; a
    // missing package is only logged.
    sysutil::CreateFolderTree(install_dir + L"\\");
    CORVANE_LOG(settings.debug, kCreateReleasePathLine, Ansi(install_dir).c_str());
    CORVANE_LOG(true, "%s is not exist and create it", Ansi(install_dir).c_str());
  }
  if (!platform::PathExists(package))
    CORVANE_LOG(true, "%s is not exist", Ansi(package).c_str());
  CORVANE_LOG(true, "Un7z start");

  int decoder_code = 0;
  if (ExtractWithDecoder(package, install_dir, &decoder_code))
    return true;
  CORVANE_LOG(true, "Un7z failed:%d, once again!", decoder_code);

  const std::wstring tool = settings.data_dir + L"\\7za.exe";
  // The options' writer replaces the built-in UN7ZA resource; neither write's result is checked.
  if (options_.write_seven_zip)
    options_.write_seven_zip(tool);
  else
    sysutil::WriteResourceToFile(tool, L"APP", L"UN7ZA");
  std::string error_text;
  int exit_code = 1;
  if (ExtractWith7za(tool, package, install_dir, options_.seven_zip_timeout_ms, &error_text, &exit_code))
    return true;
  // A 7za failure still counts as success when AcceptLockedFiles accepts its error text against
  // the product's process names.
  if (AcceptLockedFiles(error_text, settings.process_names))
    return true;
  // The last resort: a package appended to the installer itself.
  const std::wstring own_executable = platform::GetModuleFileName(platform::GetModuleHandle());
  return ExtractWith7za(tool, own_executable, install_dir, options_.seven_zip_timeout_ms, &error_text,
                        &exit_code);
}

void PackageInstall::InstallEngine() {
  const app::RunSettings& settings = app::GetRunSettings();
  const std::wstring engine = sysutil::Canonicalize(settings.install_dir + L"\\engine\\engine" +
                                                    platform::AnsiToWide(settings.rom_version) + L".exe");
  // The engine folder is install_dir minus its last part: C:\Games\Prod gives C:\Games, and the
  // engine installs into C:\Games\Kova; without a separator install_dir is used as is.
  const size_t last_separator = settings.install_dir.rfind(L'\\');
  const std::wstring engine_folder = last_separator == std::wstring::npos
                                         ? settings.install_dir
                                         : settings.install_dir.substr(0, last_separator);

  if (!platform::PathExists(engine)) {
    CORVANE_LOG(true, "engine not exist!");
  } else {
    std::wstring line = L"\"" + engine + L" \" -silent -installpath:\"" + engine_folder + L"\\Kova\"";
    if (settings.debug)
      line += L" -debug";
    CORVANE_LOG(settings.debug, "install engine cmd:%s", Ansi(line).c_str());
    int exit_code = -1;
    const bool started = sysutil::RunProcess(line, 0, &exit_code, nullptr, nullptr);
    // Exit 0 and 109 both go on to finishing, 109 also reporting the failure and asking for a
    // reboot. Any other code, including the initial -1, reports the code, posts the matching
    // prompt and returns without finishing.
    if (started && exit_code == 0) {
      CORVANE_LOG(true, "install engine success.");
    } else if (exit_code == 109) {
      // The failure report goes out synchronously through CallWindow, while the reboot flag is
      // posted to the UI thread.
      CallWindow([](InstallWindow* window) { window->ReportInstallFailed("109"); });
      PostToWindow([](InstallWindow* window) { window->SetRebootNeeded(); });
    } else {
      const std::string code = std::to_string(exit_code);
      CallWindow([code](InstallWindow* window) { window->ReportInstallFailed(code); });
      CORVANE_LOG(true, "install engine failed.exit code is:%d", exit_code);
      const std::string prompt = EnginePromptFor(exit_code);
      PostToWindow([prompt](InstallWindow* window) { window->ShowPromptAndClose(prompt); });
      return;
    }
  }
  // Also reached when the engine file is missing, so finishing goes on without it.
  sysutil::DeleteOrDefer(engine);
  PostToWindow([](InstallWindow* window) {
    window->SetInstallFinished();
    window->SetProgress(1.0f);
  });
  // Runs between the two posts, so the window sees finished and full progress first, and
  // OnInstallFinished only after reporting, cleanup and configuration are done.
  FinishInstall();
  PostToWindow([](InstallWindow* window) { window->OnInstallFinished(); });
}

void PackageInstall::FinishInstall() {
  const app::RunSettings& settings = app::GetRunSettings();
  bool reported = false;
  // reported stays false when the window is already gone, so the failure line is logged then too.
  CallWindow([&reported](InstallWindow* window) { reported = window->ReportInstallFinished(); });
  if (!reported)
    CORVANE_LOG(true, "Downloader_Install_Finish failed.");
  CallWindow([](InstallWindow* window) { window->ShutDownAnalytics(); });

  const std::wstring tool = settings.data_dir + L"\\7za.exe";
  if (platform::PathExists(tool))
    sysutil::DeleteOrDefer(tool);
  app::CConfigFile::Get().Write(L"setting", L"version", platform::AnsiToWide(settings.player_version),
                                settings.data_dir + L"\\conf.ini");

  const sysutil::OsVersionCode os = sysutil::GetOsVersionCode();
  // Full access is granted only from Windows 7 on; older versions are just logged.
  if (os < sysutil::kOsWin7) {
    CORVANE_LOG(true, "OSVersion low:%d", os);
  } else if (sysutil::GrantFullAccess(settings.install_dir)) {
    CORVANE_LOG(true, "Ensure File Security Successful");
  } else {
    CORVANE_LOG(true, "Ensure File Security Failed");
  }
  // The firewall rule's result is not checked.
  sysutil::AddFirewallRule(settings.product_exe, settings.install_dir + L"\\bin\\" + settings.product_exe);
}

void PackageInstall::CallWindow(std::function<void(InstallWindow*)> call) {
  // Runs the call on the caller's thread with the window set now; unlike PostToWindow it does not
  // switch threads.
  if (InstallWindow* window = window_.load())
    call(window);
}

}  // namespace install
