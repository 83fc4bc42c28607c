/*
 * Gives each test its own machine root: SetUp makes a temporary folder, points CORVANE_MACHINE at
 * it and initializes the machine there, and TearDown removes it. The remaining helpers read and
 * write host files inside that root and copy the child program into it, all as static calls except
 * those that need root_.
 */
#include "platform/machine_root_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine.h"
#include "platform/path_translation.h"

namespace platform {

void MachineRootFixture::SetUp() {
  // Saved so TearDown can return to it, whatever a test does to the working directory.
  previous_cwd_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-machine-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the real folder name.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  setenv("CORVANE_MACHINE", root_.c_str(), 1);
  std::string error;
  ASSERT_TRUE(InitializeMachine(root_, &error)) << error;
}

void MachineRootFixture::TearDown() {
  std::error_code ec;
  // Restored first, so the process does not stay in a folder that is about to be removed.
  std::filesystem::current_path(previous_cwd_, ec);
  // Read-only files and folders must not stop the clean-up.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Adds owner permissions to every entry, so that read-only files and folders a test created do
    // not stop remove_all. The error_code overloads keep clean-up from throwing.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(root_, ec);
  unsetenv("CORVANE_MACHINE");
}

void MachineRootFixture::WriteMachineIni(const std::string& text) {
  WriteHostFile(root_ + "/machine.ini", text);
}

void MachineRootFixture::AppendMachineIni(const std::string& text) {
  // A newline is put before the appended text, so it never joins the last line of the existing
  // file.
  WriteHostFile(root_ + "/machine.ini", ReadHostFile(root_ + "/machine.ini") + "\n" + text);
}

void MachineRootFixture::WriteHostFile(const std::string& path, const std::string& bytes) {
  // Parent folders are created first, because the output stream cannot create them.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string MachineRootFixture::ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool MachineRootFixture::HostExists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string MachineRootFixture::ChildHostPath() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  // Falls back to the current directory when CORVANE_BUILD_DIR is not set.
  return std::string(build ? build : ".") + "/tests/platform/platform_test_child";
}

std::wstring MachineRootFixture::InstallChild(const std::wstring& windows_path) {
  const TranslatedPath host = WindowsToHostPath(windows_path);
  // Non-fatal: the copy below is still attempted, and it fails on the empty host path.
  EXPECT_TRUE(host) << PathErrorMessage(host.error);
  std::filesystem::create_directories(std::filesystem::path(host.host_path).parent_path());
  std::filesystem::copy_file(ChildHostPath(), host.host_path,
                             std::filesystem::copy_options::overwrite_existing);
  return windows_path;
}

}  // namespace platform
