/*
 * Runs the built corvane-machine tool as a child program through RunProcess. The tool's host path
 * is turned into a Windows path first, and Run returns the tool's exit code with its output and
 * error text.
 */
#include "sysutil/corvane_machine_tool_fixture.h"

#include <cstdlib>

#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "sysutil/process_util.h"

namespace sysutil {

int CorvaneMachineToolFixture::Run(const std::string& arguments, std::string* out, std::string* err) {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  const std::wstring tool = platform::HostToWindowsPath(std::string(build ? build : ".") +
                                                        "/tools/corvane-machine/corvane-machine");
  int code = -1;
  out->clear();
  err->clear();
  // The tool path is quoted so that a build folder with spaces stays one argument; a failed
  // RunProcess also fails the test here.
  EXPECT_TRUE(RunProcess(L"\"" + tool + L"\" " + platform::Utf8ToWide(arguments), 60000, &code, out, err));
  return code;
}

}  // namespace sysutil
