// A fresh machine root in a temporary folder for one test: CORVANE_MACHINE points at it while the
// fixture lives, and the folder is removed afterwards.
#ifndef TESTS_PLATFORM_TEMP_MACHINE_H_
#define TESTS_PLATFORM_TEMP_MACHINE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace platform_test {

class TempMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("CORVANE_MACHINE");
    if (previous)
      previous_root_ = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-machine-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("CORVANE_MACHINE", root_.c_str(), 1);
    std::string error;
    ASSERT_TRUE(platform::InitializeMachine(root_, &error)) << error;
  }

  void TearDown() override {
    if (previous_root_)
      setenv("CORVANE_MACHINE", previous_root_->c_str(), 1);
    else
      unsetenv("CORVANE_MACHINE");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Appends lines to machine.ini (for example a [firewall] section).
  void AppendMachineIni(const std::string& text) {
    std::ofstream out(root_ + "/machine.ini", std::ios::app);
    out << "\n" << text << "\n";
  }

  std::string root_;
  std::optional<std::string> previous_root_;
};

}  // namespace platform_test

#endif  // TESTS_PLATFORM_TEMP_MACHINE_H_
