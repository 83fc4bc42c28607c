// The machine's firewall policy: the stand-in for the firewall manager and policy objects
// (INetFwMgr, INetFwPolicy2). Profile states come from machine.ini, the rules from the registry:
//
//   [firewall]
//   current_profile = private   ; the profile of the network the machine is on: domain, private, public
//   domain = on                 ; whether each profile's firewall is on (on/off, yes/no, 1/0)
//   private = on
//   public = on
//   service = running           ; "stopped": the firewall service cannot be reached at all
//
// Everything left out is as shown (all profiles on). A value that cannot be read keeps its default
// and is reported on standard error.
//
// Thread: any; each call reads the current machine.
#ifndef PLATFORM_FIREWALL_POLICY_H_
#define PLATFORM_FIREWALL_POLICY_H_

#include <cstdint>
#include <optional>

#include "platform/firewall_rules.h"

namespace platform {

class FirewallPolicy {
 public:
  // Connects to the firewall; nullopt when its service is stopped.
  static std::optional<FirewallPolicy> Connect();

  // The profile bit of the network the machine is on (kFirewallProfilePrivate by default).
  uint32_t current_profile() const { return current_profile_; }
  // Whether the firewall is on for a profile bit.
  bool IsEnabled(uint32_t profile) const;

  // The rule collection (kept in the registry database).
  FirewallRules rules() const { return FirewallRules(); }

 private:
  FirewallPolicy() = default;

  uint32_t current_profile_ = 0;
  uint32_t enabled_profiles_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_FIREWALL_POLICY_H_
