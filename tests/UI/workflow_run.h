// One run of the real corvane-installer for the workflow tests: a fresh machine root described by
// the case, corvane-services (information service, package server with the demo package, analytics
// collector) behind the production host names over TLS with a throw-away CA, the headless backend
// and an input script. Afterwards: the machine (files, registry, shortcuts, firewall, product
// starts), the log, the analytics records and what the script reported.
#ifndef TESTS_UI_WORKFLOW_RUN_H_
#define TESTS_UI_WORKFLOW_RUN_H_

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace event_track::test {
class ServicesProcess;
}

namespace workflow_test {

struct MachineSpec {
  std::string version = "10.0.19045";
  bool is_64bit = true;
  std::string processors = "4";
  bool block_program_files = false;  // Program Files cannot take a folder (no write access)
  std::string system_extra;          // more [system] lines ("version = 5.1", "processor_count = 1", ...)
  std::string c_free_mib;            // empty: the host's
  bool d_drive = false;              // a fixed D: (free space from d_free_mib)
  std::string d_free_mib;
  bool g_fat32_drive = false;   // a fixed FAT32 G:
  bool collector_down = false;  // the analytics host leads to a closed port
};

struct RunResult {
  int exit_code = -1;         // -1: killed by the watchdog
  std::string script_output;  // the "input script: ..." lines
  bool script_done() const;
};

class WorkflowRun {
 public:
  // Makes the folder, the certificates and the machine root; starts the services.
  explicit WorkflowRun(const MachineSpec& spec, std::vector<std::string> services_args = {});
  ~WorkflowRun();

  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  const std::string& root() const { return root_; }

  // Runs the installer with `arguments` and the input `script` (lines). `env` adds variables.
  RunResult Run(const std::vector<std::string>& arguments,
                const std::vector<std::string>& script,
                const std::string& env = "");

  // Starts the installer in the background (no script) and returns its process id, or -1.
  int Launch(const std::vector<std::string>& arguments, const std::string& env);
  // Waits for a launched installer; its exit code, or -1 when it was killed or did not end.
  static int WaitForExit(int pid);

  // The machine afterwards.
  std::string Host(const std::string& windows_path) const;  // through the machine tool
  std::string Machine(const std::string& command) const;    // corvane-machine output
  std::string RegValue(const std::string& key, const std::string& value) const;
  std::string Log() const;                         // 0.log, as bytes
  std::vector<std::string> ProductEvents() const;  // state/product.txt lines
  std::vector<Json::Value> AnalyticsRecords() const;
  std::string snapshot_folder() const { return folder_ + "/snapshots"; }

  // Stops the services or starts them again with the same record file; `collector_down` then
  // replaces the machine's setting for the analytics host.
  void StopServices();
  bool StartServices(std::vector<std::string> services_args, bool collector_down);

 private:
  void WriteMachineIni(int port);

  MachineSpec spec_;
  std::string folder_;
  std::string root_;
  std::string record_file_;
  std::unique_ptr<event_track::test::ServicesProcess> services_;
  bool ready_ = false;
  std::string error_;
};

}  // namespace workflow_test

#endif  // TESTS_UI_WORKFLOW_RUN_H_
