// corvane-installer: the online installer. The arguments arrive split by the system; they are
// turned into wide text and handed to the application shell, which runs the whole installer.
//
// The installer workflow (the main window and what the layers below need from it) joins start-up
// here, before the application shell runs the installer.
#include <string>
#include <vector>

#include "UI/installer_startup.h"
#include "app/installer_main.h"
#include "platform/text_encoding.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(platform::Utf8ToWide(argv[i]));
  ui::RegisterInstallerStartup();
  return app::InstallerMain(arguments);
}
