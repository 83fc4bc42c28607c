// corvane-machine [--root DIR] COMMAND [ARGS...]
//
// The way a person (and a test) creates and inspects the Windows machine the installer runs on.
// Exit code 0 on success; 1 with a one-line reason on standard error otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "command.h"
#include "platform/version_record.h"

CORVANE_VERSION_RECORD(1, 0, 0, 0)

namespace corvane_machine {
namespace {

// Every command group; add new groups here.
std::vector<std::span<const Command>> CommandGroups() {
  // This order is both the order of --help output and of the command search, so a name present in
  // two groups resolves to the earlier one.
  return {MachineCommands(), RegistryCommands(), ShellCommands()};
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: corvane-machine [--root DIR] COMMAND [ARGS...]\n\ncommands:\n");
  for (std::span<const Command> group : CommandGroups()) {
    for (const Command& c : group) {
      // The usage is appended after a space only when non-empty, so "init" stays bare while "path
      // WINPATH" gets its argument; the whole head is padded to 22 columns.
      const std::string head = std::string(c.name) + (c.usage[0] ? " " : "") + c.usage;
      std::fprintf(out, "  %-22s %s\n", head.c_str(), c.help);
    }
  }
  std::fprintf(out,
               "\nThe machine root is DIR, else $CORVANE_MACHINE, else "
               "$HOME/.local/share/corvane/machine.\n");
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  // Options are read only before the command name, and each one there must be --root or --help;
  // arguments after the command name go to the command unchanged, even if they start with "--".
  while (i < args.size() && args[i].rfind("--", 0) == 0) {
    // A --root with nothing after it fails the i + 1 test and ends in the unknown-option branch.
    if (args[i] == "--root" && i + 1 < args.size()) {
      if (args[i + 1].empty()) {
        std::fprintf(stderr, "corvane-machine: --root needs a folder\n");
        return 1;
      }
      // Overwrite 1 lets the folder replace an existing CORVANE_MACHINE; the commands find the
      // root through the environment later.
      setenv("CORVANE_MACHINE", args[i + 1].c_str(), 1);
      i += 2;
    } else if (args[i] == "--help") {
      PrintUsage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "corvane-machine: unknown option %s (try --help)\n", args[i].c_str());
      return 1;
    }
  }
  if (i >= args.size()) {
    PrintUsage(stderr);
    return 1;
  }
  const std::string name = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
  for (std::span<const Command> group : CommandGroups()) {
    for (const Command& c : group) {
      if (name != c.name)
        continue;
      // The count is checked against the table before run, which is what lets each handler index
      // args directly.
      if (rest.size() < c.min_args || rest.size() > c.max_args) {
        std::fprintf(stderr, "corvane-machine: usage: corvane-machine %s %s\n", c.name, c.usage);
        return 1;
      }
      std::string error;
      const int code = c.run(rest, &error);
      if (code != 0) {
        // A command that fails without setting an error still prints a line, "failed".
        std::fprintf(stderr, "corvane-machine: %s\n", error.empty() ? "failed" : error.c_str());
      }
      return code;
    }
  }
  std::fprintf(stderr, "corvane-machine: unknown command %s (try --help)\n", name.c_str());
  return 1;
}

}  // namespace
}  // namespace corvane_machine

int main(int argc, char** argv) {
  return corvane_machine::Main(argc, argv);
}
