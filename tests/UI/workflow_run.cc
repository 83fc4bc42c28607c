/*
 * Builds one disposable simulated machine per test and runs the installer on it. The constructor
 * makes a temporary folder, reuses certificates made once per process, starts the services process
 * and writes machine.ini with its port, then initialises the machine; ready() reports success and
 * error() the first failure. Run drives the installer headless with an input script and waits,
 * while Launch starts it in the background for WaitForExit. The query methods read results back
 * from the machine folder, the installer log, the product state file and the services' record
 * file. The destructor stops the services before deleting the folder.
 */
#include "workflow_run.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analytics/services_process.h"

namespace workflow_test {

namespace fs = std::filesystem;

namespace {

std::string BuildDir() {
  const char* dir = std::getenv("CORVANE_BUILD_DIR");
  // An unset variable gives an empty string, so paths built from it start at "/".
  return dir ? dir : "";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  // A missing file reads as an empty string.
  return out.str();
}

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // If the pipe cannot be opened the output is empty, and the command's exit status is never
  // reported.
  if (!pipe)
    return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// Wraps text in single quotes for sh; each embedded quote closes the quoting, adds an escaped
// quote and reopens, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// A CA and a certificate for both production hosts, made once per test program.
const std::string& CertificateFolder() {
  // A function-local static, so the lambda runs once per process; on any failure it yields an
  // empty string, which the constructor checks.
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "corvane-wf-certs-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return std::string();
    // The extension section puts both mapped host names into subjectAltName so one server
    // certificate serves both.
    std::ofstream(pattern + "/san.cnf") << "[req]\ndistinguished_name=dn\n[dn]\n[ext]\n"
                                           "subjectAltName=DNS:dl.corvane.com,DNS:analytics.corvane.com\n"
                                           "basicConstraints=CA:FALSE\n";
    const std::string cd = "cd " + Quote(pattern) + " && ";
    // Three chained openssl steps make a self-signed CA, a server key with its request, and a
    // CA-signed server certificate; rc is nonzero if any step fails.
    const int rc =
        std::system((cd + "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                          "-subj '/CN=Workflow CA' >/dev/null 2>&1 && "
                          "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
                          "-subj '/CN=dl.corvane.com' >/dev/null 2>&1 && "
                          "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
                          "-out server.pem -days 2 -extfile san.cnf -extensions ext >/dev/null 2>&1")
                        .c_str());
    // Held in a static because the captureless atexit lambda can reach only statics; removal
    // errors are ignored through the error_code.
    static std::string made;
    made = pattern;
    // The certificates go with the test program.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return rc == 0 ? pattern : std::string();
  }();
  return folder;
}

}  // namespace

bool RunResult::script_done() const {
  // The marker is searched in the stderr lines that Run kept.
  return script_output.find("input script: done") != std::string::npos;
}

// Each failure sets error_ (StartServices sets its own) and returns with ready_ still false.
// StartServices runs before init because the port that machine.ini needs is known only once the
// services have started.
WorkflowRun::WorkflowRun(const MachineSpec& spec, std::vector<std::string> services_args) : spec_(spec) {
  std::string pattern = (fs::temp_directory_path() / "corvane-wf-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  root_ = folder_ + "/machine";
  record_file_ = folder_ + "/services.jsonl";
  fs::create_directories(snapshot_folder());
  if (CertificateFolder().empty()) {
    error_ = "the certificates could not be made (openssl)";
    return;
  }
  if (!StartServices(std::move(services_args), spec_.collector_down))
    return;
  const std::string init =
      BuildDir() + "/tools/corvane-machine/corvane-machine --root " + Quote(root_) + " init >/dev/null 2>&1";
  if (std::system(init.c_str()) != 0) {
    error_ = "corvane-machine init failed";
    return;
  }
  if (spec_.block_program_files) {
    // A user without rights: the write test's folder cannot be made (the tests may run as root, so
    // the folder is taken away rather than its permissions).
    for (const char* name : {"/drive_c/Program Files (x86)", "/drive_c/Program Files"}) {
      fs::remove_all(root_ + name);
      std::ofstream(root_ + name) << "not a folder";
    }
  }
  ready_ = true;
}

WorkflowRun::~WorkflowRun() {
  // The services process, which was given the record file inside the folder, is stopped before the
  // folder is removed; setting CORVANE_KEEP_WORKFLOW_RUNS keeps the folder.
  services_.reset();
  std::error_code ec;
  if (!folder_.empty() && !std::getenv("CORVANE_KEEP_WORKFLOW_RUNS"))
    fs::remove_all(folder_, ec);
}

bool WorkflowRun::StartServices(std::vector<std::string> services_args, bool collector_down) {
  // Stored in spec_ so WriteMachineIni sees it. A second call replaces the previous services
  // object and rewrites machine.ini with the new port.
  spec_.collector_down = collector_down;
  const std::string certs = CertificateFolder();
  std::vector<std::string> args = {"--cert",    certs + "/server.pem",
                                   "--key",     certs + "/server.key",
                                   "--package", BuildDir() + "/packages/corvane-demo.7z"};
  // Caller arguments follow the defaults.
  args.insert(args.end(), services_args.begin(), services_args.end());
  services_ = std::make_unique<event_track::test::ServicesProcess>(record_file_, args);
  if (!services_->started()) {
    error_ = "corvane-services did not start: " + services_->error();
    return false;
  }
  WriteMachineIni(services_->port());
  return true;
}

void WorkflowRun::StopServices() {
  if (services_)
    services_->Stop();
}

void WorkflowRun::WriteMachineIni(int port) {
  fs::create_directories(root_);
  std::ostringstream ini;
  // free_mib lines appear only when their strings are non-empty, and the D and G sections only
  // when the spec asks for them.
  ini << "[system]\nversion = " << spec_.version << "\n64bit = " << (spec_.is_64bit ? "yes" : "no")
      << "\nansi_code_page = 1252\nlanguage_id = 0x0409\nuser_name = Tester\nprocessor_count = "
      << spec_.processors << "\nmemory_mb = 8192\n"
      << spec_.system_extra << "\n"
      << "[drive C]\nhost_folder = drive_c\ntype = fixed\nfile_system = NTFS\n"
      << "device = \\Device\\HarddiskVolume2\n"
      << (spec_.c_free_mib.empty() ? "" : "free_mib = " + spec_.c_free_mib + "\n") << "\n";
  if (spec_.d_drive) {
    fs::create_directories(root_ + "/drive_d");
    ini << "[drive D]\nhost_folder = drive_d\ntype = fixed\nfile_system = NTFS\n"
        << "device = \\Device\\HarddiskVolume3\n"
        << (spec_.d_free_mib.empty() ? "" : "free_mib = " + spec_.d_free_mib + "\n") << "\n";
  }
  if (spec_.g_fat32_drive) {
    fs::create_directories(root_ + "/drive_g");
    ini << "[drive G]\nhost_folder = drive_g\ntype = fixed\nfile_system = FAT32\n"
        << "device = \\Device\\HarddiskVolume7\n\n";
  }
  // Every host path has a Windows form on Z:, the CA file among them.
  ini << "[drive Z]\nhost_folder = /\ntype = fixed\nfile_system = NTFS\ndevice = "
         "\\Device\\HarddiskVolume25\n\n";
  // A certificate folder /tmp/a gives Z:\tmp\a\ca.pem, since drive Z maps the host root.
  std::string ca_windows = "Z:" + CertificateFolder() + "/ca.pem";
  for (char& c : ca_windows)
    if (c == '/')
      c = '\\';
  // A closed port for a collector that is down: the services' own port plus nothing listening.
  const int analytics_port = spec_.collector_down ? 1 : port;
  ini << "[network]\nmap.1 = dl.corvane.com:443 -> 127.0.0.1:" << port << "\n"
      << "map.2 = analytics.corvane.com:443 -> 127.0.0.1:" << analytics_port << "\n"
      << "ca_file = " << ca_windows << "\n\n[display]\ndepth = 32\n";
  std::ofstream(root_ + "/machine.ini") << ini.str();
}

RunResult WorkflowRun::Run(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& script,
                           const std::string& env) {
  const std::string script_path = folder_ + "/script.txt";
  {
    // Overwrites any earlier run's script, one line per entry.
    std::ofstream out(script_path);
    for (const std::string& line : script)
      out << line << "\n";
  }
  const std::string err_path = folder_ + "/installer.err";
  std::ostringstream command;
  command << "env CORVANE_MACHINE=" << Quote(root_)
          << " CORVANE_UI=headless CORVANE_UI_SCRIPT=" << Quote(script_path)
          << " CORVANE_UI_SNAPSHOTS=" << Quote(snapshot_folder()) << " CORVANE_UI_SCRIPT_TIMEOUT=40 " << env
          << " timeout 120 " << Quote(BuildDir() + "/src/installer/corvane-installer");
  for (const std::string& argument : arguments)
    command << " " << Quote(argument);
  command << " >" << Quote(folder_ + "/installer.out") << " 2>" << Quote(err_path);
  RunResult result;
  const int status = std::system(command.str().c_str());
  // exit_code is set only for a normal exit that was not a timeout; a timeout or death by signal
  // leaves it untouched.
  if (WIFEXITED(status) && WEXITSTATUS(status) != 124)
    result.exit_code = WEXITSTATUS(status);
  std::istringstream err(ReadFile(err_path));
  for (std::string line; std::getline(err, line);)
    if (line.rfind("input script: ", 0) == 0)
      result.script_output += line + "\n";
  return result;
}

int WorkflowRun::Launch(const std::vector<std::string>& arguments, const std::string& env) {
  std::ostringstream command;
  // The chain of exec calls makes the forked pid end up as the timeout process, so its status is
  // the installer's own or 124.
  command << "exec env CORVANE_MACHINE=" << Quote(root_) << " " << env << " timeout 150 "
          << Quote(BuildDir() + "/src/installer/corvane-installer");
  for (const std::string& argument : arguments)
    command << " " << Quote(argument);
  command << " >" << Quote(folder_ + "/installer.out") << " 2>" << Quote(folder_ + "/installer.err");
  const pid_t pid = fork();
  // The command string was built before fork, so the child reads its own copy; if execl fails the
  // child exits with 127, and a failed fork returns -1.
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.str().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int WorkflowRun::WaitForExit(int pid) {
  int status = 0;
  // A bad pid, a failed wait, a timeout (124) or death by signal all give -1.
  if (pid <= 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) != 124 ? WEXITSTATUS(status) : -1;
}

std::string WorkflowRun::Machine(const std::string& command) const {
  // stderr is merged into the output, so tool errors come back as text.
  return Capture(BuildDir() + "/tools/corvane-machine/corvane-machine --root " + Quote(root_) + " " +
                 command + " 2>&1");
}

std::string WorkflowRun::Host(const std::string& windows_path) const {
  std::string out = Machine("path " + Quote(windows_path));
  // Trailing line ends are trimmed so the result can be used directly as a host path.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

std::string WorkflowRun::RegValue(const std::string& key, const std::string& value) const {
  std::istringstream out(Machine("reg query " + Quote(key) + " " + Quote(value)));
  for (std::string line; std::getline(out, line);) {
    // "<name>\tREG_SZ\t<data>"
    const size_t tab = line.find('\t');
    const size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    // For value "Path" and the line "Path\tREG_SZ\tC:\x", the text after the second tab, C:\x, is
    // returned; "<missing>" means no line matched.
    if (second != std::string::npos && line.substr(0, tab) == value)
      return line.substr(second + 1);
  }
  return "<missing>";
}

std::string WorkflowRun::Log() const {
  // The log of the user Tester, the user_name written into machine.ini.
  return ReadFile(root_ + "/drive_c/Users/Tester/AppData/Local/Corvane/CorvaneDownloader/0.log");
}

std::vector<std::string> WorkflowRun::ProductEvents() const {
  std::vector<std::string> lines;
  // One element per line; an absent file gives an empty list.
  std::istringstream in(ReadFile(root_ + "/state/product.txt"));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<Json::Value> WorkflowRun::AnalyticsRecords() const {
  return event_track::test::RecordedLines(record_file_, "analytics");
}

}  // namespace workflow_test
