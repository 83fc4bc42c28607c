// corvane-installer: the online installer. The arguments arrive split by the system; they are
// turned into wide text and handed to the application shell, which runs the whole installer.
//
// The layers above the application shell (the installer workflow with its main window) join here
// through app::SetStartupHooks; until they are registered, start-up ends as for a main window that
// cannot be created: no loop, the threads stopped, exit code 1.
#include <string>
#include <vector>

#include "app/installer_main.h"
#include "platform/text_encoding.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(platform::Utf8ToWide(argv[i]));
  return app::InstallerMain(arguments);
}
