// A fresh Windows machine root in a temporary folder for the application-shell tests:
// CORVANE_MACHINE points at it while the fixture lives; RunSettings starts from its defaults.
#ifndef TESTS_APP_APP_TEST_MACHINE_H_
#define TESTS_APP_APP_TEST_MACHINE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_settings.h"
#include "platform/machine.h"
#include "platform/path_translation.h"

namespace app_test {

// Describes the machine.ini that UseMachine writes: the system language id and version, and
// whether a fixed drive D is added.
struct MachineOptions {
  std::string language_id = "0x0409";
  bool fixed_d_drive = false;
  std::string version = "10.0.19045";
};

class AppMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier CORVANE_MACHINE is saved before UseMachine overwrites it, so TearDown can put it
    // back or unset it.
    if (const char* previous = std::getenv("CORVANE_MACHINE"))
      previous_root_ = previous;
    UseMachine(MachineOptions());
    app::ResetRunSettingsForTesting();
  }

  void TearDown() override {
    if (previous_root_)
      setenv("CORVANE_MACHINE", previous_root_->c_str(), 1);
    else
      unsetenv("CORVANE_MACHINE");
    std::error_code ec;
    // Every root made during the test is removed, not only the current one; the error_code
    // overload keeps a failed removal from throwing.
    for (const std::string& root : roots_)
      std::filesystem::remove_all(root, ec);
    // Reset again so values a test wrote into the global RunSettings don't reach the next test.
    app::ResetRunSettingsForTesting();
  }

  // Switches to a new machine root described by `options`.
  void UseMachine(const MachineOptions& options) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-app-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; a failed ASSERT only returns from this helper, so the
    // calling test goes on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Kept so TearDown also removes roots from earlier UseMachine calls in the same test.
    roots_.push_back(root_);
    std::ostringstream ini;
    ini << "[system]\nversion = " << options.version << "\n64bit = yes\nansi_code_page = 1252\n"
        << "language_id = " << options.language_id << "\nuser_name = Tester\n\n"
        << "[drive C]\nhost_folder = drive_c\ntype = fixed\nfile_system = NTFS\n"
        << "device = \\Device\\HarddiskVolume2\n\n";
    // The drive_d host folder is made only with this option; drive Z is mapped onto the host's own
    // root.
    if (options.fixed_d_drive) {
      std::filesystem::create_directories(root_ + "/drive_d");
      ini << "[drive D]\nhost_folder = drive_d\ntype = fixed\nfile_system = NTFS\n"
          << "device = \\Device\\HarddiskVolume3\n\n";
    }
    ini << "[drive Z]\nhost_folder = /\ntype = fixed\nfile_system = NTFS\n"
        << "device = \\Device\\HarddiskVolume25\n";
    std::ofstream(root_ + "/machine.ini") << ini.str();
    // From here on the environment variable and the initialized machine both point at the new
    // root.
    setenv("CORVANE_MACHINE", root_.c_str(), 1);
    std::string error;
    ASSERT_TRUE(platform::InitializeMachine(root_, &error)) << error;
  }

  // The host path of a Windows path on the current machine.
  static std::string Host(const std::wstring& windows_path) {
    // Only the host_path part of the translation result is returned.
    return platform::WindowsToHostPath(windows_path).host_path;
  }

  static std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::string root_;

 private:
  std::vector<std::string> roots_;
  std::optional<std::string> previous_root_;
};

}  // namespace app_test

#endif  // TESTS_APP_APP_TEST_MACHINE_H_
