// One rule of the machine's firewall, with the properties and checks of the firewall's rule object
// (INetFwRule): name, description, application, protocol, profiles, action, enabled, direction.
// A setter given a value the firewall would refuse returns false and leaves the property alone.
//
// Rules are kept as text in the registry, one value per rule, in the form Windows keeps them:
//   v2.10|Action=Allow|Active=TRUE|Dir=In|App=C:\x\y.exe|Name=y.exe|
// (Protocol= and Profile= appear only when the rule is narrower than "any" and "all"; Desc= only
// when there is a description.)
//
// Thread: a value type; any thread.
#ifndef PLATFORM_FIREWALL_RULE_H_
#define PLATFORM_FIREWALL_RULE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Profile bits (NET_FW_PROFILE2_*).
inline constexpr uint32_t kFirewallProfileDomain = 0x1;
inline constexpr uint32_t kFirewallProfilePrivate = 0x2;
inline constexpr uint32_t kFirewallProfilePublic = 0x4;
inline constexpr uint32_t kFirewallProfileAll = 0x7FFFFFFF;
// Protocol numbers: IP protocol numbers 0-255, and "any".
inline constexpr uint32_t kFirewallProtocolTcp = 6;
inline constexpr uint32_t kFirewallProtocolUdp = 17;
inline constexpr uint32_t kFirewallProtocolAny = 256;

enum class FirewallAction : uint32_t { kBlock = 0, kAllow = 1 };
enum class FirewallDirection : uint32_t { kInbound = 1, kOutbound = 2 };

class FirewallRule {
 public:
  FirewallRule() = default;

  const std::wstring& name() const { return name_; }
  const std::wstring& description() const { return description_; }
  const std::wstring& application_name() const { return application_name_; }
  uint32_t protocol() const { return protocol_; }
  uint32_t profiles() const { return profiles_; }
  FirewallAction action() const { return action_; }
  bool enabled() const { return enabled_; }
  FirewallDirection direction() const { return direction_; }

  // A name must not be empty; no text may hold "|" (the stored form's separator) or a control
  // character.
  [[nodiscard]] bool SetName(std::wstring_view name);
  [[nodiscard]] bool SetDescription(std::wstring_view text);
  // A full Windows path ("X:\..." or "\\server\share\...").
  [[nodiscard]] bool SetApplicationName(std::wstring_view path);
  // 0 to 255, or kFirewallProtocolAny.
  [[nodiscard]] bool SetProtocol(uint32_t protocol);
  // A non-empty combination of the three profile bits, or kFirewallProfileAll.
  [[nodiscard]] bool SetProfiles(uint32_t profiles);
  [[nodiscard]] bool SetAction(uint32_t action);
  [[nodiscard]] bool SetDirection(uint32_t direction);
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The stored form, and reading it back (nullopt for text that is not a rule).
  std::wstring ToStoredText() const;
  static std::optional<FirewallRule> FromStoredText(std::wstring_view text);

  // One line for people: "Corvane.exe: allow in, any protocol, all profiles, enabled, C:\..".
  std::wstring Describe() const;

 private:
  std::wstring name_;
  std::wstring description_;
  std::wstring application_name_;
  uint32_t protocol_ = kFirewallProtocolAny;
  uint32_t profiles_ = kFirewallProfileAll;
  FirewallAction action_ = FirewallAction::kAllow;
  bool enabled_ = false;
  FirewallDirection direction_ = FirewallDirection::kInbound;
};

}  // namespace platform

#endif  // PLATFORM_FIREWALL_RULE_H_
