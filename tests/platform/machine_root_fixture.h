// A fresh machine root in a temporary folder for each test: CORVANE_MACHINE points at it while the
// test runs, and the folder is removed afterwards.
#ifndef TESTS_PLATFORM_MACHINE_ROOT_FIXTURE_H_
#define TESTS_PLATFORM_MACHINE_ROOT_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

namespace platform {

class MachineRootFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces machine.ini with `text` (the default ini is kept when never called).
  void WriteMachineIni(const std::string& text);
  // Appends lines to machine.ini.
  void AppendMachineIni(const std::string& text);
  // Host path of drive C:'s folder.
  std::string DriveC() const { return root_ + "/drive_c"; }
  // Writes a host file with the given bytes (folders created).
  static void WriteHostFile(const std::string& path, const std::string& bytes);
  static std::string ReadHostFile(const std::string& path);
  static bool HostExists(const std::string& path);
  // The host path of the child program, and its Windows form.
  static std::string ChildHostPath();
  // Copies the child program into the machine (e.g. C:\Apps\child.exe) and returns the Windows path.
  std::wstring InstallChild(const std::wstring& windows_path);

  std::string root_;
  std::string previous_cwd_;
};

}  // namespace platform

#endif  // TESTS_PLATFORM_MACHINE_ROOT_FIXTURE_H_
