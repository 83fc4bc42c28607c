// A fresh machine root with the corvane-machine tool run on it as a child program, the way a person
// or a test script inspects a machine.
#ifndef TESTS_SYSUTIL_CORVANE_MACHINE_TOOL_FIXTURE_H_
#define TESTS_SYSUTIL_CORVANE_MACHINE_TOOL_FIXTURE_H_

#include <string>

#include "platform/machine_root_fixture.h"

namespace sysutil {

class CorvaneMachineToolFixture : public platform::MachineRootFixture {
 protected:
  // Runs the tool with `arguments` (UTF-8, split as a command line) and returns its exit code, or -1
  // when it could not be run; its standard output and error land in `out` and `err`.
  int Run(const std::string& arguments, std::string* out, std::string* err);
};

}  // namespace sysutil

#endif  // TESTS_SYSUTIL_CORVANE_MACHINE_TOOL_FIXTURE_H_
