// The product's engine installer (engine\engine7.exe): `-silent -installpath:"<folder>\Kova"`
// [-debug] writes the engine's files into that folder and records the run in the machine state.
//
// Its exit code is chosen for a test installation by, in this order: the file exit_code.txt beside
// the program (a package can carry one), the environment variable CORVANE_ENGINE_EXIT_CODE, else 0.
// Known codes: 0 installed, 109 installed with a restart needed, 101 files in use, 103 no
// permission, 104 graphics driver too old. A missing -installpath gives 2.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/text_encoding.h"
#include "product_state.h"
#include "sysutil/file_util.h"

namespace {

constexpr char kInstallPathSwitch[] = "-installpath:";

int ChosenExitCode(const std::wstring& own_path) {
  platform::File file;
  if (file.Open(sysutil::FolderPart(own_path) + L"exit_code.txt", platform::FileAccess::kRead,
                platform::FileShare::kReadWrite, platform::CreateDisposition::kOpenExisting)) {
    char text[32] = {};
    if (file.Read(text, sizeof(text) - 1) > 0)
      return std::atoi(text);
  }
  if (const char* text = std::getenv("CORVANE_ENGINE_EXIT_CODE"); text && *text)
    return std::atoi(text);
  return 0;
}

bool WriteText(const std::wstring& path, const std::string& text) {
  platform::File file;
  return file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kRead,
                   platform::CreateDisposition::kCreateAlways) &&
         file.Write(text.data(), text.size()) && file.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::wstring folder;
  for (const std::string& word : arguments) {
    if (word.rfind(kInstallPathSwitch, 0) == 0)
      folder = platform::Utf8ToWide(word.substr(sizeof(kInstallPathSwitch) - 1));
  }
  product::RecordProductEvent("engine", "run", product::JoinArguments(arguments));
  if (folder.empty())
    return 2;
  const int exit_code = ChosenExitCode(product::OwnWindowsPath());
  // A failing engine leaves nothing behind; a restart-needing one has installed everything.
  if (exit_code == 0 || exit_code == 109) {
    sysutil::CreateFolderTree(folder + L"\\");
    WriteText(folder + L"\\engine.ini", "[engine]\r\nversion=7\r\n");
    WriteText(folder + L"\\KovaVMSVC.exe", "Kova engine service\r\n");
  }
  product::RecordProductEvent("engine", "exit", std::to_string(exit_code));
  return exit_code;
}
