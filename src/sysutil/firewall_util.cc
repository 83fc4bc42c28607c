/*
 * Replaces any rule of the same name with an enabled allow rule for one program, and returns a
 * distinct code for the first step that cannot be completed. The steps run in this order: connect
 * to the policy, check that the current profile's firewall is on, get the rule collection, remove
 * the old rule, set each property, then add the new one.
 */
#include "sysutil/firewall_util.h"

#include "platform/firewall_policy.h"

namespace sysutil {

int AddFirewallRule(std::wstring_view name, std::wstring_view application_path) {
  // The manager and its current profile.
  const auto policy = platform::FirewallPolicy::Connect();
  if (!policy)
    return kFirewallUnavailable;
  if (!policy->IsEnabled(policy->current_profile()))
    return kFirewallProfileDisabled;

  platform::FirewallRules rules = policy->rules();
  if (rules.Check() != platform::FirewallRules::Result::kOk)
    return kFirewallRulesUnavailable;

  platform::FirewallRule existing;
  if (rules.Find(name, &existing) == platform::FirewallRules::Result::kOk)
    (void)rules.Remove(name);

  platform::FirewallRule rule;
  // The setters short-circuit: the first refused property stops the chain and returns
  // kFirewallRuleNotAdded.
  if (!rule.SetName(name) || !rule.SetDescription(L"") || !rule.SetApplicationName(application_path) ||
      !rule.SetProfiles(platform::kFirewallProfileAll) || !rule.SetProtocol(platform::kFirewallProtocolAny) ||
      !rule.SetAction(static_cast<uint32_t>(platform::FirewallAction::kAllow)))
    return kFirewallRuleNotAdded;
  rule.SetEnabled(true);
  if (rules.Add(rule) != platform::FirewallRules::Result::kOk)
    return kFirewallRuleNotAdded;
  return kFirewallRuleAdded;
}

}  // namespace sysutil
