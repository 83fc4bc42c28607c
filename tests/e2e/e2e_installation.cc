/*
 * Runs and judges end-to-end installer cases. A self-signed certificate is made once per suite.
 * Each case gets a temporary folder that holds a machine root. StartServices starts the services
 * process and then writes machine.ini, which routes both service hosts to it and trusts that
 * certificate. StartInstaller writes an input script and spawns the installer binary headless on
 * that machine. RunInstaller keeps the script output for ReportedText. The Expect helpers inspect
 * the machine through the corvane-machine tool, and Actions, PropertyOf and RequestCount filter
 * the records of services_, so StartServices must come first.
 */
#include "e2e/e2e_installation.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <json/value.h>

// Start copies this process's environment from here before adding the caller's entries.
extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// WaitUntil sleeps this long between checks.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// How long one installation may take on a busy two-core machine before it counts as a hang.
constexpr auto kRunLimit = std::chrono::seconds(150);

// Wraps a word in single quotes for the shell and turns each quote inside into '\'' (close,
// escaped quote, reopen), e.g. it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// A loopback port that nothing listens on: bound, never listened on, and closed again.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays zero from the value-initialisation, so bind lets the kernel choose a free
  // loopback port and getsockname reads back which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // Returned unchanged when bind or getsockname fails.
  int port = 9;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  // The socket was never put into listen, and it is closed here, so connects to this port should
  // be refused.
  close(fd);
  return port;
}

}  // namespace

// The certificate folder is shared by every case of the suite and made in SetUpTestSuite.
std::string InstallationTest::tls_folder_;

// A temporary folder of this suite's own (its name tells whose it is when a failing case keeps it).
std::string MakeCaseFolder() {
  std::string pattern = (fs::temp_directory_path() / "corvane-e2e-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the pattern buffer becomes the created path; on
  // failure the result is empty, which SetUp asserts against.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Finds the line key="text" and returns the text between the quotes. E.g. Foo="Bar" with key Foo:
// the prefix Foo=" has 5 characters, so substr(5, 9 - 5 - 1) gives Bar.
std::string PromptText(const std::string& key) {
  std::istringstream in(
      test_support::ReadFile(std::string(CORVANE_SOURCE_DIR) + "/resources/XML/ENGPROMPTINFO.ini"));
  const std::string prefix = key + "=\"";
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is dropped so that CRLF lines still end in the closing quote.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() && line.back() == '"')
      return line.substr(prefix.size(), line.size() - prefix.size() - 1);
  }
  ADD_FAILURE() << "no English prompt " << key;
  return std::string();
}

// ready is checked before the deadline, so a condition that already holds returns true without
// sleeping; each later check happens before the deadline test.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// --- InstallerProcess ------------------------------------------------------------------------------

InstallerProcess::~InstallerProcess() {
  // pid_ is positive only while a started child is not yet reaped: -1 means never started, 0 means
  // reaped.
  if (pid_ > 0) {
    Kill();
  }
}

bool InstallerProcess::Start(const std::string& program,
                             const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment,
                             const std::string& output_prefix) {
  output_prefix_ = output_prefix;
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_text;
  // Inherited entries whose name the caller overrides are skipped, so each name appears once, with
  // the caller's value appended after.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!environment.count(name))
      env_text.push_back(entry);
  }
  for (const auto& [name, value] : environment)
    env_text.push_back(name + "=" + value);
  // These pointers point into argv_text and env_text, which must not change until posix_spawn has
  // run; both arrays end in nullptr as it requires.
  std::vector<char*> argv, envp;
  for (std::string& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output and error go to fresh files, truncated on each start, so a prefix
  // reused for a later run does not mix outputs.
  posix_spawn_file_actions_addopen(&actions, 1, (output_prefix + ".out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (output_prefix + ".err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn reports failure by its return value; pid_ is reset to -1 so Wait returns -1 and
  // the destructor does nothing.
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << program;
    return false;
  }
  return true;
}

bool InstallerProcess::Running() {
  if (pid_ <= 0)
    return false;
  // This is a non-blocking poll. Once the child is reaped, status_ keeps its status and pid_
  // becomes 0, so later calls return false and Kill does nothing.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) {
    pid_ = 0;
    return false;
  }
  return true;
}

// pid_ 0 (already reaped) falls through to the stored status. A child ended by a signal, or killed
// here after the limit, gives -1.
int InstallerProcess::Wait(std::chrono::seconds limit) {
  if (pid_ < 0)
    return -1;
  if (!WaitUntil([this] { return !Running(); }, limit)) {
    ADD_FAILURE() << "the installer did not end within " << limit.count() << " s (a hang); script output:\n"
                  << ErrorText();
    Kill();
    return -1;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void InstallerProcess::Kill() {
  if (pid_ <= 0)
    return;
  // SIGKILL cannot be caught, and the blocking waitpid reaps the child so it leaves no zombie.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
  pid_ = 0;
}

std::string InstallerProcess::ErrorText() const {
  return test_support::ReadFile(output_prefix_ + ".err");
}

// --- InstallationTest ------------------------------------------------------------------------------

std::string InstallationTest::BuildDir() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  // The current directory is used when the variable is unset.
  return build ? build : ".";
}

void InstallationTest::SetUpTestSuite() {
  tls_folder_ = MakeCaseFolder();
  // One certificate for both service hosts; each case's machine trusts it through [network].
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=corvane-e2e "
      "-addext subjectAltName=DNS:" +
      std::string(kInfoHost) + ",DNS:" + kAnalyticsHost + " -keyout " + tls_folder_ + "/key.pem -out " +
      tls_folder_ + "/cert.pem >/dev/null 2>&1";
  // The command's own output is discarded, so its exit status is the only sign of success; failure
  // stops the suite set-up.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void InstallationTest::TearDownTestSuite() {
  test_support::RemoveFolder(tls_folder_);
}

void InstallationTest::SetUp() {
  // Every case needs the demo package, whether it is served as is or as a modified copy.
  ASSERT_TRUE(fs::exists(DemoPackage())) << "build the demo package first (target corvane-demo-package)";
  folder_ = MakeCaseFolder();
  ASSERT_FALSE(folder_.empty());
  root_ = folder_ + "/machine";
  // drive_c must exist because machine.ini maps drive C to this host folder.
  fs::create_directories(root_ + "/drive_c");
}

void InstallationTest::TearDown() {
  // The services process is released before the folder is removed or kept.
  services_.reset();
  // A failing case keeps its folder for a look (the machine, the log, the outputs).
  if (HasFailure())
    std::printf("e2e: the case's folder is kept: %s\n", folder_.c_str());
  else
    test_support::RemoveFolder(folder_);
}

void InstallationTest::StartServices(const std::vector<std::string>& switches,
                                     bool analytics_down,
                                     const std::string& package) {
  // Each call replaces any previous services process.
  services_ = std::make_unique<test_support::ServicesProcess>();
  std::vector<std::string> args = {"--package", package.empty() ? DemoPackage() : package,
                                   "--cert",    tls_folder_ + "/cert.pem",
                                   "--key",     tls_folder_ + "/key.pem"};
  args.insert(args.end(), switches.begin(), switches.end());
  ASSERT_TRUE(services_->Start(args));
  // machine.ini is written only after Start, because the services' port is known only then.
  WriteMachineIni(analytics_down);
}

void InstallationTest::WriteMachineIni(bool analytics_down) {
  const int port = services_->port();
  // Only the analytics host is sent to the closed port; the information host and the package still
  // come from the services.
  const int analytics_port = analytics_down ? ClosedPort() : port;
  std::ofstream(root_ + "/machine.ini")
      << "[system]\nversion = 10.0.19045\n64bit = yes\nansi_code_page = 1252\nlanguage_id = 0x0409\n"
      << "user_name = Tester\nprocessor_count = 4\nmemory_mb = 8192\n\n"
      << "[drive C]\nhost_folder = drive_c\ntype = fixed\nfile_system = NTFS\nfree_mib = 40960\n"
      << "device = \\Device\\HarddiskVolume2\n\n"
      << "[drive Z]\nhost_folder = /\ntype = fixed\nfile_system = NTFS\ndevice = "
         "\\Device\\HarddiskVolume25\n\n"
      << "[network]\nmap.1 = " << kInfoHost << ":443 -> 127.0.0.1:" << port << "\n"
      << "map.2 = " << kAnalyticsHost << ":443 -> 127.0.0.1:" << analytics_port << "\n"
      << "ca_file = " << tls_folder_ << "/cert.pem\n";
  // The machine's folders (Program Files, the user's profile, System32) as a set-up makes them.
  int code = 0;
  // init builds the machine's standard folders from machine.ini, so it must run after the file is
  // written.
  const std::string out = MachineTool({"init"}, &code);
  ASSERT_EQ(code, 0) << out;
}

std::unique_ptr<InstallerProcess> InstallationTest::StartInstaller(
    const std::vector<std::string>& script,
    const std::map<std::string, std::string>& environment,
    const std::vector<std::string>& arguments) {
  // The counter gives each run of a case its own files, e.g. run1.script, run1.out, run1.err, then
  // run2.
  const std::string name = "run" + std::to_string(++run_count_);
  const std::string script_path = folder_ + "/" + name + ".script";
  std::ofstream out(script_path);
  for (const std::string& line : script)
    out << line << "\n";
  // The script is closed, and so flushed, before the installer that reads it is spawned.
  out.close();
  std::map<std::string, std::string> env = {
      {"CORVANE_MACHINE", root_},
      {"CORVANE_UI", "headless"},
      {"CORVANE_UI_SCRIPT", script_path},
      {"CORVANE_UI_SNAPSHOTS", folder_},
      // A wait of the script outlasts any step of a healthy run on a busy machine.
      {"CORVANE_UI_SCRIPT_TIMEOUT", "90"},
      // The product that Start launches ends by itself.
      {"CORVANE_PRODUCT_SECONDS", "2"},
  };
  // Caller entries replace the defaults of the same name.
  for (const auto& [k, v] : environment)
    env[k] = v;
  auto process = std::make_unique<InstallerProcess>();
  if (!process->Start(BuildDir() + "/src/installer/corvane-installer", arguments, env, folder_ + "/" + name))
    return nullptr;
  return process;
}

int InstallationTest::RunInstaller(const std::vector<std::string>& script,
                                   const std::map<std::string, std::string>& environment,
                                   const std::vector<std::string>& arguments) {
  auto process = StartInstaller(script, environment, arguments);
  if (!process)
    return -1;
  const int code = process->Wait(kRunLimit);
  // Read after the wait, so it holds every line the script printed; ReportedText searches it.
  last_script_output_ = process->ErrorText();
  return code;
}

std::vector<std::string> InstallationTest::CompleteScript() {
  return {"wait id_btn_usenow", "snapshot complete", "click id_close"};
}

std::vector<std::string> InstallationTest::NoticeScript() {
  return {"wait id_btn_quit", "text id_static_tip2", "snapshot prompt", "click id_btn_quit"};
}

std::string InstallationTest::ReportedText(const std::string& id) const {
  const std::string marker = "input script: text " + id + " = ";
  // rfind takes the last report for this id. The value runs to the next newline, or to the end
  // when there is none. E.g. "input script: text id_x = Hi\n" gives Hi.
  const size_t at = last_script_output_.rfind(marker);
  if (at == std::string::npos)
    return std::string();
  const size_t start = at + marker.size();
  return last_script_output_.substr(start, last_script_output_.find('\n', start) - start);
}

std::string InstallationTest::MachineTool(const std::vector<std::string>& arguments, int* exit_code) const {
  std::string command =
      Quote(BuildDir() + "/tools/corvane-machine/corvane-machine") + " --root " + Quote(root_);
  for (const std::string& a : arguments)
    command += " " + Quote(a);
  const std::string out_path = folder_ + "/machine-tool.out";
  // Both streams go to one file, which each call overwrites. A status that is not a normal exit
  // gives -1.
  const int status = std::system((command + " >" + Quote(out_path) + " 2>&1").c_str());
  if (exit_code)
    *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return test_support::ReadFile(out_path);
}

std::string InstallationTest::Host(const std::string& windows_path) const {
  std::string path = MachineTool({"path", windows_path});
  // The tool's trailing CR or LF is trimmed so the result can be used as a path.
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
    path.pop_back();
  return path;
}

std::string InstallationTest::LogText() const {
  return test_support::ReadFile(root_ +
                                "/drive_c/Users/Tester/AppData/Local/Corvane/CorvaneDownloader/0.log");
}

std::vector<std::string> InstallationTest::PackageFiles() const {
  std::vector<std::string> files;
  const fs::path dir = root_ + "/drive_c/Users/Tester/AppData/Local/CorvanePackFileder";
  std::error_code ec;
  // With the error_code overload, a missing package folder gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    files.push_back(entry.path().filename().string());
  return files;
}

std::vector<std::string> InstallationTest::ProductRecord() const {
  std::vector<std::string> lines;
  std::istringstream in(test_support::ReadFile(root_ + "/state/product.txt"));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

void InstallationTest::ExpectDemoPackageInstalled() const {
  const fs::path layout = BuildDir() + "/packages/demo-layout";
  const fs::path installed = InstallDirHost();
  size_t compared = 0;
  // Each regular file of the layout is compared byte for byte with its installed copy, and the
  // check stops at the first mismatch.
  for (const auto& entry : fs::recursive_directory_iterator(layout)) {
    if (!entry.is_regular_file())
      continue;
    const fs::path relative = fs::relative(entry.path(), layout);
    if (relative == fs::path("engine/engine7.exe"))
      continue;  // run, then deleted by the installer
    const std::string theirs = test_support::ReadFile((installed / relative).string());
    if (theirs != test_support::ReadFile(entry.path().string())) {
      ADD_FAILURE() << "not installed as packed: " << relative;
      return;
    }
    ++compared;
  }
  // Without this, an empty or wrong layout folder would pass with zero comparisons.
  EXPECT_GT(compared, 100u);
  EXPECT_FALSE(fs::exists(installed / "engine/engine7.exe"))
      << "the engine installer is deleted after its run";
  EXPECT_TRUE(fs::exists(Host("C:\\Program Files (x86)\\Kova\\engine.ini")))
      << "the engine installed its files";
}

void InstallationTest::ExpectIntegrated() const {
  // These checks only look for substrings in the tool's text output.
  const std::string setup = MachineTool({"reg", "query", "HKLM\\SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo"});
  EXPECT_NE(setup.find("InstallPath"), std::string::npos) << setup;
  EXPECT_NE(setup.find("C:\\Program Files (x86)\\Corvane"), std::string::npos) << setup;
  const std::string uninstall =
      MachineTool({"reg", "query",
                   "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane"});
  for (const char* value : {"UninstallString", "DisplayIcon", "DisplayVersion", "DisplayName", "Publisher"})
    EXPECT_NE(uninstall.find(value), std::string::npos) << value << " in\n" << uninstall;
  const std::string link = MachineTool({"lnk", "C:\\Users\\Tester\\Desktop\\Corvane.lnk"});
  EXPECT_NE(link.find("C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe"), std::string::npos) << link;
  const std::string firewall = MachineTool({"firewall"});
  EXPECT_NE(firewall.find("C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe"), std::string::npos)
      << firewall;
}

void InstallationTest::ExpectNothingInstalled() const {
  std::error_code ec;
  EXPECT_FALSE(fs::exists(InstallDirHost() + "/bin/Corvane.exe", ec));
  int code = 0;
  // A nonzero exit code from the query means the value is absent.
  MachineTool({"reg", "query", "HKLM\\SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo", "InstallPath"}, &code);
  EXPECT_NE(code, 0) << "no InstallPath value";
  EXPECT_FALSE(fs::exists(root_ + "/drive_c/Users/Tester/Desktop/Corvane.lnk", ec));
}

std::vector<std::string> InstallationTest::Actions() const {
  std::vector<std::string> actions;
  // Records are JSON objects; only those of kind analytics carry record.properties.action.
  for (const Json::Value& line : services_->Records()) {
    if (line["kind"].asString() == "analytics")
      actions.push_back(line["record"]["properties"]["action"].asString());
  }
  return actions;
}

// Values come in arrival order. A record without `key` yields an empty string, because a missing
// member of a const Json::Value reads as null.
std::vector<std::string> InstallationTest::PropertyOf(const std::string& action,
                                                      const std::string& key) const {
  std::vector<std::string> values;
  for (const Json::Value& line : services_->Records()) {
    const Json::Value& properties = line["record"]["properties"];
    if (line["kind"].asString() == "analytics" && properties["action"].asString() == action)
      values.push_back(properties[key].asString());
  }
  return values;
}

size_t InstallationTest::RequestCount(const std::string& path_prefix) const {
  size_t count = 0;
  for (const Json::Value& line : services_->Records()) {
    // rfind at position 0 tests for a prefix, so "/package/" counts every request under that path.
    if (line["kind"].asString() == "request" && line["path"].asString().rfind(path_prefix, 0) == 0)
      ++count;
  }
  return count;
}

}  // namespace e2e
