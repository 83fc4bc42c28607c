// The firewall's rule collection (INetFwRules): rules found by name, added and removed. The rules
// live in the registry database under
//   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\SharedAccess\Parameters\FirewallPolicy\FirewallRules
// one REG_SZ value per rule (the value name is the rule's id, the data its stored text), so every
// process of the machine sees the same rules and a change is one registry transaction.
//
// Rule names are not unique, as on Windows: Add never replaces; Remove takes away every rule of
// the name; Find gives the first. Names are compared without regard to case.
//
// Thread: any.
#ifndef PLATFORM_FIREWALL_RULES_H_
#define PLATFORM_FIREWALL_RULES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/firewall_rule.h"

namespace platform {

inline constexpr wchar_t kFirewallRulesKey[] =
    L"SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\FirewallRules";

class FirewallRules {
 public:
  enum class Result {
    kOk,
    kNotFound,
    kStoreUnavailable,  // The registry database cannot be read or written.
  };

  // Whether the collection can be reached at all (the registry key can be opened or made).
  Result Check() const;
  Result List(std::vector<FirewallRule>* rules) const;
  Result Find(std::wstring_view name, FirewallRule* rule) const;
  Result Add(const FirewallRule& rule);
  // kNotFound when no rule has the name.
  Result Remove(std::wstring_view name);
};

}  // namespace platform

#endif  // PLATFORM_FIREWALL_RULES_H_
