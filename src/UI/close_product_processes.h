// Closing the product's running programs before its files are replaced.
//
// Thread: "file_thread" in the installer; any thread works. Blocks while the closing tool runs.
#ifndef UI_CLOSE_PRODUCT_PROCESSES_H_
#define UI_CLOSE_PRODUCT_PROCESSES_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace install {

// The product's process names, in the order they are closed (sorted by name, as a map holds them).
inline constexpr std::array<std::wstring_view, 9> kProductProcessNames = {
    L"7za.exe",          L"Corvane.exe",   L"Corvane_unload.exe", L"Kova.exe", L"KovaCefWing.exe",
    L"KovaVMHandle.exe", L"KovaVMSVC.exe", L"Kova_unload.exe",    L"adb.exe",
};

struct ProcessCloser {
  std::wstring product_name;  // The product folder name: only images under "\<product>\bin\" close.
  // previous_install_dir when there is one, else install_dir: where the closing tool lies.
  std::wstring tool_base;
  bool os_is_64bit = false;  // bin\rwex64.exe, else bin\rwex32.exe.
  int64_t timeout_ms = 3000;
};

// Logs "kill process" and closes every name of kProductProcessNames in order.
void CloseProductProcesses(const ProcessCloser& closer);
// Runs `"{tool} " -c q -p {pid}` for each running process named `exe_name` (case-insensitive)
// whose image path contains "\" + product_name + "\bin\" (case-sensitive). Nothing is done when the
// tool does not exist; its result is ignored.
void CloseProcessesNamed(const ProcessCloser& closer, std::wstring_view exe_name);

}  // namespace install

#endif  // UI_CLOSE_PRODUCT_PROCESSES_H_
