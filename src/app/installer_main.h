// The installer's entry point, from the first setting to the exit code. The executable's main()
// converts its arguments and calls InstallerMain.
//
// Order: the edition and channel; the built-in settings; the single-instance check (a running
// instance gets UM_SHOW_EXISTING and this process ends with 0 at once, reading no command line and
// writing no log); the exit registry; the module handle and the "TaskbarButtonCreated" message;
// the command line, environment and language; the window framework around DoApp.
//
// Thread: the process's main thread.
#ifndef APP_INSTALLER_MAIN_H_
#define APP_INSTALLER_MAIN_H_

#include <string>
#include <vector>

namespace app {

// `arguments` are the process's arguments without the program path. Returns the exit code: 0 for
// a second instance, 1 after a run.
int InstallerMain(const std::vector<std::wstring>& arguments);

// The single-instance check alone: true when a running instance was found and told to show itself.
bool HandOverToRunningInstance();

}  // namespace app

#endif  // APP_INSTALLER_MAIN_H_
