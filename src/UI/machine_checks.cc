/*
 * Runs the installer's machine checks against the host window. Fail fills the CheckVerdict with a
 * prompt text and exit reason and, when asked, reports the exit through the host. CheckMachine
 * chains the operating-system gate, the graphics-check tool's writing, CheckAuthority and the disk
 * and processor thresholds, returning at the first failure; the install-time checks show their own
 * notices or fatal prompts. The tool's path is rebuilt from the run settings' data folder each
 * time it is asked for.
 */
#include "UI/machine_checks.h"

#include "UI/workflow_log.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "platform/volume.h"
#include "sysutil/file_util.h"
#include "sysutil/machine_facts.h"
#include "sysutil/os_version.h"

namespace ui {

namespace {

constexpr int kCsidlProgramFiles = 38;

// Always returns false so checks can return Fail(...) directly; the verdict is filled even when
// report is false, so the caller still has a prompt to show.
bool Fail(MachineCheckHost* host,
          CheckVerdict* verdict,
          std::string_view prompt_key,
          const char* exit_reason,
          bool report) {
  verdict->prompt_text = app::GetPromptText(prompt_key);
  verdict->exit_reason = exit_reason;
  if (report)
    host->ReportExit(exit_reason);
  return false;
}

}  // namespace

std::wstring OpenGlToolPath() {
  return app::GetRunSettings().data_dir + kOpenGlToolFile;
}

bool WriteOpenGlTool() {
  // Picks the 64-bit or 32-bit resource by the operating system's bitness.
  return sysutil::WriteResourceToFile(OpenGlToolPath(), L"APP",
                                      sysutil::OsIs64Bit() ? L"OPENGLTOOL64" : L"OPENGLTOOL32");
}

void DeleteOpenGlTool() {
  platform::DeleteFile(OpenGlToolPath());
}

bool CheckMachine(MachineCheckHost* host, CheckVerdict* verdict) {
  // A system older than Vista cannot run the product; nothing is reported for it.
  if (sysutil::GetOsVersionCode() == sysutil::kOsTooOld)
    return Fail(host, verdict, "System", "Operating system", false);
  // Whether the tool could be written does not matter: it is never run.
  WriteOpenGlTool();
  if (!CheckAuthority(host, verdict))
    return false;

  const int processors = sysutil::GetProcessorCount();
  const int processor_type = sysutil::GetProcessorType();
  const int memory_mb = sysutil::GetTotalPhysicalMemoryMB();
  // package_path still names the local application-data folder, which receives the download.
  const uint32_t free_mib = sysutil::GetFreeDiskMiB(app::GetRunSettings().package_path);
  // The first separator is a full-width comma in the Chinese code page (A3 AC).
  WORKFLOW_LOG(true,
               "memsize:%d\xA3\xAC"
               "cpu_type:%d,freedisksize:%d,cpu_core_num:%d",
               memory_mb, processor_type, static_cast<int>(free_mib), processors);
  // Memory and processor type are only logged. Disk space is tested before processors, so a
  // machine short on both reports Freedisksize; 2047 MiB fails, 2048 passes.
  if (free_mib < kMinFreeDiskMiB)
    return Fail(host, verdict, "DiskSpace", "Freedisksize", true);
  if (processors < kMinProcessorCount)
    return Fail(host, verdict, "CPUtype", "CPU", true);
  return true;
}

bool CheckAuthority(MachineCheckHost* host, CheckVerdict* verdict) {
  const std::wstring folder =
      sysutil::Canonicalize(sysutil::GetSpecialFolderPath(kCsidlProgramFiles, false) + kAuthorityTestFolder);
  // Write access is tested by creating a folder; on success it is removed again through the ANSI
  // tree deletion, whose result is ignored.
  const bool made = sysutil::CreateFolder(folder);
  WORKFLOW_LOG(true, "Check Authority!");
  if (made) {
    sysutil::DeleteTreeAnsi(platform::WideToAnsi(folder), true);
    return true;
  }
  return Fail(host, verdict, "Authority", "Authority", true);
}

bool CheckDisplayReady(bool window_ready, MachineCheckHost* host, CheckVerdict* verdict) {
  if (window_ready)
    return true;
  // Unlike CheckMachine's caller, this check shows the fatal prompt itself right after Fail fills
  // the verdict.
  Fail(host, verdict, "Resolution", "32True Color", true);
  host->ShowFatalPrompt(verdict->prompt_text);
  return false;
}

bool CheckPathCharacters(std::wstring_view path, MachineCheckHost* host) {
  // Returns false, meaning accepted, under the Simplified Chinese code page or with the
  // international switch, where the check does not apply.
  if (platform::AnsiCodePage() == platform::kCodePageSimplifiedChinese || app::GetRunSettings().international)
    return false;
  // Looks for '?' in the ANSI form; a '?' already present in the path raises the notice as well.
  if (platform::WideToAnsi(path).find('?') == std::string::npos)
    return false;
  host->ShowNotice(app::GetPromptText("Character"));
  return true;
}

bool CheckInstallDriveSpace(std::wstring_view install_dir, MachineCheckHost* host) {
  // The drive is the first two characters, e.g. "D:" from "D:\Game".
  const std::wstring drive(install_dir.substr(0, 2));
  const uint32_t free_mib = sysutil::GetFreeDiskMiB(drive);
  WORKFLOW_LOG(true, "installpath:%s free disk size:%d", platform::WideToAnsi(drive).c_str(),
               static_cast<int>(free_mib));
  if (free_mib >= kMinFreeDiskMiB)
    return true;
  host->ReportExit("Freedisksize");
  // An empty install_dir leaves the letter out of the prompt.
  const std::wstring letter = install_dir.empty() ? std::wstring() : std::wstring(1, install_dir[0]);
  host->ShowFatalPrompt(app::GetPromptText("FREEDISK1") + letter + app::GetPromptText("FREEDISK2"));
  return false;
}

void WarnIfFat32(std::wstring_view path, MachineCheckHost* host, CheckVerdict* verdict) {
  // The drive part as the path splitter gives it: "X:" when the path starts with one.
  if (path.size() < 2 || path[1] != L':')
    return;
  const std::wstring root = std::wstring(path.substr(0, 2)) + L"\\";
  std::wstring file_system;
  if (!platform::GetVolumeFileSystemName(root, &file_system))
    return;
  // The name buffer holds 20 characters; "FAT32" fits whole.
  if (file_system.size() >= 20 || file_system != L"FAT32")
    return;
  // Only informs: nothing is returned, so the installation goes on.
  verdict->prompt_text = app::GetPromptText("Fat");
  host->ShowNotice(verdict->prompt_text);
}

}  // namespace ui
