// DoApp: the run itself, on the UI thread. Starts "file_thread" and "io_thread", creates the UI
// loop "ui_thread", fills the paths of RunSettings, starts the log, creates the hidden instance
// window (which creates the main window), runs the UI loop until the main window is gone, and then
// stops "io_thread", "file_thread" and "log_thread" in this order.
//
// Thread: the process's main thread, which becomes the UI thread. An AtExitManager must exist (the
// worker thread objects are lazy instances).
#ifndef APP_DO_APP_H_
#define APP_DO_APP_H_

namespace base {
class Thread;
}

namespace app {

// Returns the process exit code: 1, also when the windows could not be created.
int DoApp();

// The process-wide worker threads (built on first use, destroyed by the exit registry).
base::Thread& FileThread();
base::Thread& IoThread();

// Fills program_files and install_dir of RunSettings: Program Files of the machine (or the fixed
// "C:\Program Files" before Vista), replaced by "D:\Program Files" when the machine has a fixed D:
// drive; the install folder is "-installpath:" when given, else that folder plus the product name.
void ChooseInstallFolders();

}  // namespace app

#endif  // APP_DO_APP_H_
