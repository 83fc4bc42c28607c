// End-to-end support: a fresh Windows machine root per case whose [network] section routes the
// installer's compiled-in service addresses to a corvane-services process (HTTPS, a certificate
// the machine trusts), the real corvane-installer started on it (headless, with an input script),
// and what a case judges afterwards: the machine (files, registry, links, firewall, product state)
// and what the services recorded.
#ifndef TESTS_E2E_E2E_INSTALLATION_H_
#define TESTS_E2E_E2E_INSTALLATION_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/services_process.h"
#include "support/test_files.h"

namespace e2e {

// The installer's compiled-in service hosts, both on port 443.
inline constexpr char kInfoHost[] = "dl.corvane.com";
inline constexpr char kAnalyticsHost[] = "analytics.corvane.com";

// The English prompt text of `key` (resources/XML/ENGPROMPTINFO.ini).
std::string PromptText(const std::string& key);

// Waits for `ready` (checked every 20 ms) until `limit`; false when the watchdog ran out.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::seconds limit);

// One run of the real installer binary on the case's machine.
class InstallerProcess {
 public:
  InstallerProcess() = default;
  ~InstallerProcess();
  InstallerProcess(const InstallerProcess&) = delete;
  InstallerProcess& operator=(const InstallerProcess&) = delete;

  // Starts `program` with `arguments`; `environment` is added to this process's environment.
  // Standard output and error go to `output_prefix` + ".out" / ".err".
  bool Start(const std::string& program,
             const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment,
             const std::string& output_prefix);
  // Waits for the end up to `limit`; the exit code, or -1 when it had to be killed (a hang).
  int Wait(std::chrono::seconds limit);
  void Kill();
  bool Running();
  pid_t pid() const { return pid_; }
  // Standard error so far: the input script's lines ("input script: ...").
  std::string ErrorText() const;

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  std::string output_prefix_;
};

class InstallationTest : public ::testing::Test {
 public:
  static std::string BuildDir();
  static std::string DemoPackage() { return BuildDir() + "/packages/corvane-demo.7z"; }

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // corvane-services with the demo package (or `package`) and `switches`, then the machine.ini
  // that routes both hosts to it. `analytics_down`: the analytics host goes to a closed port.
  void StartServices(const std::vector<std::string>& switches,
                     bool analytics_down = false,
                     const std::string& package = "");
  // Routes the hosts to the running services again (after a restart of the services).
  void WriteMachineIni(bool analytics_down);

  // Runs the installer with "-auto" (and `arguments`) and `script`, waits for its end; the exit
  // code, -1 for a hang. `environment` adds to the defaults.
  int RunInstaller(const std::vector<std::string>& script,
                   const std::map<std::string, std::string>& environment = {},
                   const std::vector<std::string>& arguments = {"-auto"});
  // Starts it without waiting.
  std::unique_ptr<InstallerProcess> StartInstaller(const std::vector<std::string>& script,
                                                   const std::map<std::string, std::string>& environment = {},
                                                   const std::vector<std::string>& arguments = {"-auto"});

  // The script of an installation that completes: the complete view, then Close (CloseNow).
  static std::vector<std::string> CompleteScript();
  // The script of a run that ends in the Notice prompt: its text is reported, then Quit.
  static std::vector<std::string> NoticeScript();
  // The text the input script reported for control `id` (empty when it did not).
  std::string ReportedText(const std::string& id) const;

  // --- The machine ---
  std::string Host(const std::string& windows_path) const;
  std::string MachineTool(const std::vector<std::string>& arguments, int* exit_code = nullptr) const;
  std::string InstallDirHost() const { return Host("C:\\Program Files (x86)\\Corvane"); }
  std::string LogText() const;
  bool Logged(const std::string& text) const { return LogText().find(text) != std::string::npos; }
  // Package files left in the package folder.
  std::vector<std::string> PackageFiles() const;
  // The lines of the product programs' record (state/product.txt).
  std::vector<std::string> ProductRecord() const;
  // Every file of the demo package's layout (the engine installer aside: it deletes itself) is
  // installed with the same bytes.
  void ExpectDemoPackageInstalled() const;
  // The seven registry values, the desktop link to the product and the firewall rule.
  void ExpectIntegrated() const;
  void ExpectNothingInstalled() const;

  // --- What the services recorded ---
  // The "action" of each analytics record, in arrival order.
  std::vector<std::string> Actions() const;
  // The property `key` of the records whose action is `action`.
  std::vector<std::string> PropertyOf(const std::string& action, const std::string& key) const;
  size_t RequestCount(const std::string& path_prefix) const;

  std::string folder_;  // The case's folder: machine root, script, outputs.
  std::string root_;    // The machine root.
  std::unique_ptr<test_support::ServicesProcess> services_;
  std::string last_script_output_;
  int run_count_ = 0;

 private:
  static std::string tls_folder_;
};

}  // namespace e2e

#endif  // TESTS_E2E_E2E_INSTALLATION_H_
