// Letting the product through the machine's firewall.
//
// Thread: file_thread in the installer; any thread works.
#ifndef SYSUTIL_FIREWALL_UTIL_H_
#define SYSUTIL_FIREWALL_UTIL_H_

#include <string_view>

namespace sysutil {

// The results of AddFirewallRule.
inline constexpr int kFirewallRuleAdded = -1;
inline constexpr int kFirewallUnavailable = 1;       // Manager, profile or policy not reachable.
inline constexpr int kFirewallProfileDisabled = 2;   // The current profile's firewall is off.
inline constexpr int kFirewallRuleNotAdded = 3;      // A property was refused or the add failed.
inline constexpr int kFirewallRulesUnavailable = 4;  // The rule collection cannot be had.

// Adds an inbound allow rule named `name` for the program `application_path`: any protocol, all
// profiles, enabled, empty description. A rule of the same name is removed first, so a second
// installation replaces the rule of the first. Nothing is added when the firewall of the current
// profile is off.
int AddFirewallRule(std::wstring_view name, std::wstring_view application_path);

}  // namespace sysutil

#endif  // SYSUTIL_FIREWALL_UTIL_H_
