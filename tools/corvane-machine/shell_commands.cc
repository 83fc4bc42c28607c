// What the machine's shell has done and holds: shortcut files, the firewall, addresses opened,
// restart requests and folder access lists. One item per line.
#include <cstdio>

#include "command.h"
#include "platform/access_control.h"
#include "platform/file_finder.h"
#include "platform/firewall_policy.h"
#include "platform/path_translation.h"
#include "platform/shell_execute.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "platform/text_encoding.h"

namespace corvane_machine {
namespace {

std::string Utf8(const std::wstring& text) {
  return platform::WideToUtf8(text);
}

// Without a file: every shortcut on the user's and the common desktop, "NAME<TAB>TARGET" (a link
// that cannot be read shows its reason in place of the target).
int ListDesktopLinks() {
  // The user's desktop is listed first, then the common one; a folder whose path comes back empty
  // is skipped rather than treated as an error.
  for (int csidl : {platform::kCsidlDesktopDirectory, platform::kCsidlCommonDesktopDirectory}) {
    const std::wstring folder = platform::GetSpecialFolderPath(csidl, false);
    if (folder.empty())
      continue;
    platform::FileFinder finder;
    // First returns false when nothing matches, so an empty desktop prints nothing; only *.lnk
    // names are visited.
    for (bool more = finder.First(folder + L"\\*.lnk"); more; more = finder.Next()) {
      const std::wstring path = folder + L"\\" + finder.data().name;
      platform::ShellLink link;
      // A link that fails to load still gets its line, with the reason in parentheses in the
      // target column.
      const std::string target = link.Load(path) ? Utf8(link.target_path()) : "(" + link.error() + ")";
      std::printf("%s\t%s\n", Utf8(path).c_str(), target.c_str());
    }
  }
  return 0;
}

int Lnk(const std::vector<std::string>& args, std::string* error) {
  if (args.empty())
    return ListDesktopLinks();
  // A host path is accepted too; the link is read through its Windows form.
  std::wstring path =
      args[0].rfind('/', 0) == 0 ? platform::HostToWindowsPath(args[0]) : platform::Utf8ToWide(args[0]);
  if (path.empty()) {
    *error = args[0] + ": no drive of this machine holds the path";
    return 1;
  }
  platform::ShellLink link;
  if (!link.Load(path)) {
    *error = args[0] + ": " + link.error();
    return 1;
  }
  std::printf("target: %s\n", Utf8(link.target_path()).c_str());
  std::printf("arguments: %s\n", Utf8(link.arguments()).c_str());
  std::printf("working folder: %s\n", Utf8(link.working_directory()).c_str());
  std::printf("show command: %u\n", link.show_command());
  // Icon and description lines appear only when set; target, arguments, working folder and show
  // command always print, even when empty.
  if (!link.icon_location().empty())
    std::printf("icon: %s,%d\n", Utf8(link.icon_location()).c_str(), link.icon_index());
  if (!link.description().empty())
    std::printf("description: %s\n", Utf8(link.description()).c_str());
  return 0;
}

int Firewall(const std::vector<std::string>&, std::string* error) {
  // No policy from Connect is read as the firewall service being stopped, which is printed as
  // normal output with exit 0, not as an error.
  const auto policy = platform::FirewallPolicy::Connect();
  if (!policy) {
    std::printf("service: stopped\n");
    return 0;
  }
  const struct {
    uint32_t bit;
    const char* name;
  } profiles[] = {{platform::kFirewallProfileDomain, "domain"},
                  {platform::kFirewallProfilePrivate, "private"},
                  {platform::kFirewallProfilePublic, "public"}};
  for (const auto& p : profiles) {
    // Each profile's state comes from its bit; the profile equal to current_profile gets "
    // (current)".
    std::printf("profile %s: %s%s\n", p.name, policy->IsEnabled(p.bit) ? "on" : "off",
                policy->current_profile() == p.bit ? " (current)" : "");
  }
  std::vector<platform::FirewallRule> rules;
  // Only kOk lets the rules print; when reading them fails, the profile lines already printed stay
  // on standard output before the error.
  if (policy->rules().List(&rules) != platform::FirewallRules::Result::kOk) {
    *error = "the firewall rules cannot be read (registry database unusable)";
    return 1;
  }
  for (const platform::FirewallRule& rule : rules)
    std::printf("rule %s\n", Utf8(rule.Describe()).c_str());
  return 0;
}

int Opened(const std::vector<std::string>&, std::string*) {
  for (const std::wstring& address : platform::OpenedAddresses())
    std::printf("%s\n", Utf8(address).c_str());
  return 0;
}

int Restarts(const std::vector<std::string>&, std::string*) {
  for (const std::string& request : platform::RestartRequests())
    std::printf("%s\n", request.c_str());
  return 0;
}

// RestartMachine returns how many pending operations it carried out and sets recorded to how many
// were pending, printed as e.g. "3 of 4"; the exit code is 0 even when some were not carried out.
int Restart(const std::vector<std::string>&, std::string*) {
  int recorded = 0;
  const int done = platform::RestartMachine(&recorded);
  std::printf("restarted: %d of %d pending file operations carried out\n", done, recorded);
  return 0;
}

int Access(const std::vector<std::string>&, std::string*) {
  for (const platform::FolderAccessList& list : platform::RecordedAccessLists()) {
    for (const platform::AccessEntry& entry : list.entries) {
      // One line per access entry, with the folder repeated on each; mask and inheritance print as
      // unsigned decimals.
      std::printf("%s\t%s\t%u\t%u\n", Utf8(list.folder).c_str(), Utf8(entry.trustee_sid).c_str(),
                  entry.access_mask, entry.inheritance);
    }
  }
  return 0;
}

// Each command here takes no arguments except lnk, which takes at most one.
constexpr Command kCommands[] = {
    {"lnk", "[FILE]",
     "a shortcut's target, arguments, working folder and show command; without FILE the desktop's "
     "shortcuts with their targets",
     0, 1, Lnk},
    {"firewall", "", "firewall profile states and rules", 0, 0, Firewall},
    {"opened", "", "web addresses and documents opened through the shell", 0, 0, Opened},
    {"restarts", "", "restart requests recorded by the machine's cmd.exe, and restarts carried out", 0, 0,
     Restarts},
    {"restart", "", "restart the machine: run the file operations pending for it and record the restart", 0,
     0, Restart},
    {"access", "", "folder access entries granted (folder, SID, mask, inheritance)", 0, 0, Access},
};

}  // namespace

std::span<const Command> ShellCommands() {
  return kCommands;
}

}  // namespace corvane_machine
