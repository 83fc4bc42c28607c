// One sub-command of corvane-machine. A group of commands is a table returned by a function; main.cc
// lists the groups, so a new group is one new .cc file and one line there.
#ifndef TOOLS_CORVANE_MACHINE_COMMAND_H_
#define TOOLS_CORVANE_MACHINE_COMMAND_H_

#include <span>
#include <string>
#include <vector>

namespace corvane_machine {

struct Command {
  const char* name;
  const char* usage;  // Arguments, e.g. "WINPATH".
  const char* help;   // One line.
  size_t min_args;
  size_t max_args;
  // Runs with the machine root already chosen (CORVANE_MACHINE). Returns the exit code; on failure
  // it sets `error` to a one-line reason.
  int (*run)(const std::vector<std::string>& args, std::string* error);
};

// init, info, path, winpath, pending.
std::span<const Command> MachineCommands();
// reg (query, add, delete).
std::span<const Command> RegistryCommands();
// lnk, firewall, opened, restarts, restart, access.
std::span<const Command> ShellCommands();

}  // namespace corvane_machine

#endif  // TOOLS_CORVANE_MACHINE_COMMAND_H_
