/*
 * FirewallRule holds one rule's properties, and each setter checks its value before storing it.
 * ToStoredText writes the "|"-separated stored form, and FromStoredText splits that form back into
 * fields and assigns them. FromStoredText sets name, description and application directly, and
 * routes only Protocol through its setter. Describe builds a one-line summary from the same
 * fields.
 */
#include "platform/firewall_rule.h"

#include <vector>

namespace platform {
namespace {

// Written as the first field of every stored rule. FromStoredText only checks that the first field
// begins with 'v'.
constexpr wchar_t kStoredVersion[] = L"v2.10";

// Rejects "|", which separates fields in the stored form, every character below 0x20, and DEL
// (0x7F). Empty text passes.
bool IsStorableText(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (c == L'|' || c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

struct ProfileName {
  uint32_t bit;
  const wchar_t* name;
};
// The order here sets the order of Profile= fields and of the names in Describe: Domain, Private,
// Public.
constexpr ProfileName kProfileNames[] = {
    {kFirewallProfileDomain, L"Domain"},
    {kFirewallProfilePrivate, L"Private"},
    {kFirewallProfilePublic, L"Public"},
};

// Accepts 1 to 9 decimal digits, so the value stays below 10^9 and cannot overflow uint32_t. Signs
// and blanks fail. For example, "17" gives 17, and the ten-digit "1000000000" fails.
bool ParseNumber(std::wstring_view text, uint32_t* out) {
  if (text.empty() || text.size() > 9)
    return false;
  uint32_t v = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9')
      return false;
    v = v * 10 + static_cast<uint32_t>(c - L'0');
  }
  *out = v;
  return true;
}

}  // namespace

bool FirewallRule::SetName(std::wstring_view name) {
  if (name.empty() || !IsStorableText(name))
    return false;
  name_ = name;
  return true;
}

bool FirewallRule::SetDescription(std::wstring_view text) {
  if (!IsStorableText(text))
    return false;
  description_ = text;
  return true;
}

bool FirewallRule::SetApplicationName(std::wstring_view path) {
  // A drive path is a letter, a colon and a backslash, as in "C:\x". A share path begins with two
  // backslashes and has more after them, so "\\" alone fails.
  const bool drive_path = path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
                          ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  const bool share_path = path.size() > 2 && path.substr(0, 2) == L"\\\\";
  if ((!drive_path && !share_path) || !IsStorableText(path))
    return false;
  application_name_ = path;
  return true;
}

bool FirewallRule::SetProtocol(uint32_t protocol) {
  // 256 (any) is the only value above 255 that is accepted.
  if (protocol > 255 && protocol != kFirewallProtocolAny)
    return false;
  protocol_ = protocol;
  return true;
}

bool FirewallRule::SetProfiles(uint32_t profiles) {
  const uint32_t known = kFirewallProfileDomain | kFirewallProfilePrivate | kFirewallProfilePublic;
  // kFirewallProfileAll passes even though it has bits outside the three known ones. Otherwise 0
  // or any unknown bit fails: 0x3 passes, 0x8 fails.
  if (profiles != kFirewallProfileAll && (profiles == 0 || (profiles & ~known)))
    return false;
  profiles_ = profiles;
  return true;
}

bool FirewallRule::SetAction(uint32_t action) {
  // 0 is block and 1 is allow, the values of FirewallAction.
  if (action > 1)
    return false;
  action_ = static_cast<FirewallAction>(action);
  return true;
}

bool FirewallRule::SetDirection(uint32_t direction) {
  // 1 is inbound and 2 is outbound, the values of FirewallDirection.
  if (direction != 1 && direction != 2)
    return false;
  direction_ = static_cast<FirewallDirection>(direction);
  return true;
}

std::wstring FirewallRule::ToStoredText() const {
  // Fields are written in this order: version, Action, Active, Dir, optional Protocol, optional
  // Profile fields, optional App, Name, optional Desc, then a closing "|".
  std::wstring text = kStoredVersion;
  text += L"|Action=";
  text += action_ == FirewallAction::kAllow ? L"Allow" : L"Block";
  text += L"|Active=";
  text += enabled_ ? L"TRUE" : L"FALSE";
  text += L"|Dir=";
  text += direction_ == FirewallDirection::kInbound ? L"In" : L"Out";
  if (protocol_ != kFirewallProtocolAny)
    text += L"|Protocol=" + std::to_wstring(protocol_);
  const uint32_t all = kFirewallProfileDomain | kFirewallProfilePrivate | kFirewallProfilePublic;
  // Profile fields are left out both for All and for any mask holding all three bits, and both
  // read back as kFirewallProfileAll. For example, 0x5 writes |Profile=Domain|Profile=Public.
  if (profiles_ != kFirewallProfileAll && (profiles_ & all) != all) {
    for (const ProfileName& p : kProfileNames) {
      if (profiles_ & p.bit)
        text += std::wstring(L"|Profile=") + p.name;
    }
  }
  if (!application_name_.empty())
    text += L"|App=" + application_name_;
  text += L"|Name=" + name_;
  if (!description_.empty())
    text += L"|Desc=" + description_;
  text += L"|";
  return text;
}

std::optional<FirewallRule> FirewallRule::FromStoredText(std::wstring_view text) {
  std::vector<std::wstring_view> fields;
  size_t start = 0;
  // Splits on every "|" and keeps empty fields. Text ending in "|" yields a final empty field, and
  // empty text yields one empty field, which then fails the version check.
  while (start <= text.size()) {
    const size_t bar = text.find(L'|', start);
    fields.push_back(
        text.substr(start, bar == std::wstring_view::npos ? std::wstring_view::npos : bar - start));
    if (bar == std::wstring_view::npos)
      break;
    start = bar + 1;
  }
  if (fields.empty() || fields[0].empty() || fields[0][0] != L'v')
    return std::nullopt;
  FirewallRule rule;
  uint32_t profiles = 0;
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::wstring_view field = fields[i];
    // Empty fields, such as the one after the closing "|", are skipped.
    if (field.empty())
      continue;
    const size_t eq = field.find(L'=');
    // A non-empty field without "=" makes the whole text unreadable.
    if (eq == std::wstring_view::npos)
      return std::nullopt;
    const std::wstring_view key = field.substr(0, eq);
    const std::wstring_view value = field.substr(eq + 1);
    uint32_t number = 0;
    if (key == L"Action") {
      if (value != L"Allow" && value != L"Block")
        return std::nullopt;
      rule.action_ = value == L"Allow" ? FirewallAction::kAllow : FirewallAction::kBlock;
    } else if (key == L"Active") {
      // Any Active value other than exactly "TRUE" leaves the rule disabled.
      rule.enabled_ = value == L"TRUE";
    } else if (key == L"Dir") {
      if (value != L"In" && value != L"Out")
        return std::nullopt;
      rule.direction_ = value == L"In" ? FirewallDirection::kInbound : FirewallDirection::kOutbound;
    } else if (key == L"Protocol") {
      // Goes through SetProtocol, so a stored number gets the same 0 to 255 or 256 check as a set
      // one.
      if (!ParseNumber(value, &number) || !rule.SetProtocol(number))
        return std::nullopt;
    } else if (key == L"Profile") {
      bool known = false;
      for (const ProfileName& p : kProfileNames) {
        if (value == p.name) {
          // Repeated Profile fields OR their bits together; Domain plus Public gives 0x5.
          profiles |= p.bit;
          known = true;
        }
      }
      if (!known)
        return std::nullopt;
    } else if (key == L"App") {
      // App, Name and Desc are taken as stored, without the setters' checks, and a repeated key
      // overwrites the earlier one.
      rule.application_name_ = value;
    } else if (key == L"Name") {
      rule.name_ = value;
    } else if (key == L"Desc") {
      rule.description_ = value;
    }
    // Other fields (ports, addresses, services) are kept by Windows; this machine ignores them.
  }
  // Name is the only field required besides the version field.
  if (rule.name_.empty())
    return std::nullopt;
  // No Profile field means all profiles, matching ToStoredText, which leaves them out for All.
  rule.profiles_ = profiles ? profiles : kFirewallProfileAll;
  return rule;
}

// For example, an enabled inbound allow rule named y.exe with defaults gives "y.exe: allow in, any
// protocol, all profiles, enabled".
std::wstring FirewallRule::Describe() const {
  std::wstring text = name_ + L": ";
  text += action_ == FirewallAction::kAllow ? L"allow" : L"block";
  text += direction_ == FirewallDirection::kInbound ? L" in, " : L" out, ";
  text += protocol_ == kFirewallProtocolAny ? std::wstring(L"any protocol")
                                            : L"protocol " + std::to_wstring(protocol_);
  // Only the exact All value reads as "all profiles". A mask of 0x7 set through SetProfiles lists
  // "profiles Domain Private Public".
  if (profiles_ == kFirewallProfileAll) {
    text += L", all profiles";
  } else {
    text += L", profiles";
    for (const ProfileName& p : kProfileNames) {
      if (profiles_ & p.bit)
        text += std::wstring(L" ") + p.name;
    }
  }
  text += enabled_ ? L", enabled" : L", disabled";
  if (!application_name_.empty())
    text += L", " + application_name_;
  if (!description_.empty())
    text += L" (" + description_ + L")";
  return text;
}

}  // namespace platform
