/*
 * Reads the [firewall] section of machine.ini into a FirewallPolicy. Connect gives nullopt when
 * the service value is "stopped". Otherwise it fixes the current profile and ORs one bit into
 * enabled_profiles_ for each profile switch that reads on. Words it cannot read are reported on
 * standard error and the default is kept. IsEnabled then tests profile bits against that mask.
 */
#include "platform/firewall_policy.h"

#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr char kSection[] = "firewall";

// Lowercases ASCII letters only, then trims spaces and tabs from both ends and a carriage return
// from the end. For example, " On\r" becomes "on", and an all-blank value becomes an empty string,
// which every caller rejects as an unknown word.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  // Blanks around the value are not part of it.
  const size_t begin = text.find_first_not_of(" \t");
  const size_t end = text.find_last_not_of(" \t\r");
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// An on/off setting; `fallback` when absent or unreadable (the latter reported).
bool ReadSwitch(const char* key, bool fallback) {
  // An absent key returns the fallback without a message; only a present but unrecognised word is
  // reported.
  const auto raw = MachineIniValue(kSection, key);
  if (!raw)
    return fallback;
  const std::string value = Lower(*raw);
  if (value == "on" || value == "yes" || value == "1" || value == "true")
    return true;
  if (value == "off" || value == "no" || value == "0" || value == "false")
    return false;
  std::fprintf(stderr, "corvane machine: [firewall] %s = %s is not on or off; kept %s\n", key, raw->c_str(),
               fallback ? "on" : "off");
  return fallback;
}

}  // namespace

std::optional<FirewallPolicy> FirewallPolicy::Connect() {
  // Only the word "stopped", in any case, refuses the connection; a missing or different service
  // value connects.
  if (const auto service = MachineIniValue(kSection, "service"); service && Lower(*service) == "stopped")
    return std::nullopt;
  FirewallPolicy policy;
  // Private is used both when current_profile is absent and when its word is unknown.
  policy.current_profile_ = kFirewallProfilePrivate;
  if (const auto raw = MachineIniValue(kSection, "current_profile")) {
    const std::string value = Lower(*raw);
    if (value == "domain")
      policy.current_profile_ = kFirewallProfileDomain;
    else if (value == "public")
      policy.current_profile_ = kFirewallProfilePublic;
    else if (value != "private")
      std::fprintf(stderr, "corvane machine: [firewall] current_profile = %s is unknown; private used\n",
                   raw->c_str());
  }
  // enabled_profiles_ starts at 0 and every switch defaults to on, so an empty section gives 0x7,
  // all three bits.
  if (ReadSwitch("domain", true))
    policy.enabled_profiles_ |= kFirewallProfileDomain;
  if (ReadSwitch("private", true))
    policy.enabled_profiles_ |= kFirewallProfilePrivate;
  if (ReadSwitch("public", true))
    policy.enabled_profiles_ |= kFirewallProfilePublic;
  return policy;
}

// `profile` may hold several bits, and any one enabled bit is enough. For example,
// IsEnabled(kFirewallProfileAll) is true whenever a single profile is on.
bool FirewallPolicy::IsEnabled(uint32_t profile) const {
  return (enabled_profiles_ & profile) != 0;
}

}  // namespace platform
