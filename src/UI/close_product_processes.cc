/*
 * Closes the product's running programs by name, using a closing tool stored under tool_base.
 * CloseProductProcesses walks the fixed name list and passes each name to CloseProcessesNamed,
 * which keeps only processes whose image lies in the product's bin folder and runs the tool once
 * for each of them.
 */
#include "UI/close_product_processes.h"

#include "app/log_assist.h"
#include "platform/file_system.h"
#include "sysutil/process_util.h"

namespace install {

void CloseProductProcesses(const ProcessCloser& closer) {
  CORVANE_LOG(true, "kill process");
  for (std::wstring_view name : kProductProcessNames)
    CloseProcessesNamed(closer, name);
}

void CloseProcessesNamed(const ProcessCloser& closer, std::wstring_view exe_name) {
  const std::wstring tool =
      closer.tool_base + (closer.os_is_64bit ? L"\\bin\\rwex64.exe" : L"\\bin\\rwex32.exe");
  // Only the product's own programs are closed: a program of the same name elsewhere is not ours.
  const std::wstring bin_marker = L"\\" + closer.product_name + L"\\bin\\";
  for (const uint32_t id : sysutil::FindProcessIds(exe_name)) {
    std::wstring image;
    if (!sysutil::ProcessImagePath(id, &image) || image.find(bin_marker) == std::wstring::npos)
      continue;
    // A missing tool ends the pass for this name at its first matching process, so its other ids
    // are skipped as well.
    if (!platform::PathExists(tool))
      return;
    const std::wstring line = L"\"" + tool + L" \" -c q -p " + std::to_wstring(id);
    int exit_code = 0;
    sysutil::RunProcess(line, closer.timeout_ms, &exit_code, nullptr, nullptr);
  }
}

}  // namespace install
