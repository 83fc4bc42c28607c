/*
 * Keeps firewall rules as string values under kFirewallRulesKey in HKEY_LOCAL_MACHINE. Every read
 * goes through ReadAll, which opens the key, lists its values and parses each string with
 * FromStoredText. List, Find and Remove work from that snapshot, and Add writes one new value
 * under a fresh random id. Each call opens its own RegistryKey, so nothing is kept between calls.
 */
#include "platform/firewall_rules.h"

#include <cstdio>
#include <random>

#include "platform/registry_key.h"
#include "platform/text_encoding.h"

namespace platform {
namespace {

// A fresh rule id in the braced form Windows gives its rules.
std::wstring NewRuleId() {
  // Seeds a 64-bit Mersenne Twister from two 32-bit random_device draws, then takes two 64-bit
  // outputs for the id's 128 bits.
  std::random_device device;
  std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
  const uint64_t high = generator();
  const uint64_t low = generator();
  wchar_t text[40];
  // Splits high into 8, 4 and 4 hex digits and low into 4 and 12. With braces and dashes that is
  // 38 characters, which fits the 40-wide buffer with its terminator.
  std::swprintf(text, 40, L"{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

FirewallRules::Result OpenRulesKey(RegistryAccess access, RegistryKey* key) {
  // Any result other than kRegistrySuccess becomes kStoreUnavailable.
  return key->Create(RegistryRoot::kLocalMachine, kFirewallRulesKey, access) == kRegistrySuccess
             ? FirewallRules::Result::kOk
             : FirewallRules::Result::kStoreUnavailable;
}

struct StoredRule {
  std::wstring id;
  FirewallRule rule;
};

FirewallRules::Result ReadAll(std::vector<StoredRule>* rules) {
  RegistryKey key;
  if (OpenRulesKey(RegistryAccess::kRead, &key) != FirewallRules::Result::kOk)
    return FirewallRules::Result::kStoreUnavailable;
  std::vector<RegistryValue> values;
  if (key.ListValues(&values) != kRegistrySuccess)
    return FirewallRules::Result::kStoreUnavailable;
  for (const RegistryValue& value : values) {
    // Non-string values are skipped silently; only string values that fail to parse are reported.
    if (value.type != RegistryValueType::kString)
      continue;
    if (auto rule = FirewallRule::FromStoredText(RegistryStringFromData(value.data))) {
      rules->push_back({value.name, std::move(*rule)});
    } else {
      // Someone else's value in the rule key; it is not a rule of ours to show or remove.
      std::fprintf(stderr, "corvane firewall: value %s is not a rule; skipped\n",
                   WideToUtf8(value.name).c_str());
    }
  }
  return FirewallRules::Result::kOk;
}

}  // namespace

FirewallRules::Result FirewallRules::Check() const {
  RegistryKey key;
  return OpenRulesKey(RegistryAccess::kRead, &key);
}

FirewallRules::Result FirewallRules::List(std::vector<FirewallRule>* rules) const {
  // The output is cleared first. On kStoreUnavailable it stays empty, because ReadAll fails before
  // adding anything.
  rules->clear();
  std::vector<StoredRule> stored;
  const Result result = ReadAll(&stored);
  for (StoredRule& s : stored)
    rules->push_back(std::move(s.rule));
  return result;
}

FirewallRules::Result FirewallRules::Find(std::wstring_view name, FirewallRule* rule) const {
  std::vector<StoredRule> stored;
  if (const Result result = ReadAll(&stored); result != Result::kOk)
    return result;
  for (StoredRule& s : stored) {
    // Takes the first match in ListValues order. On kNotFound or a store error, *rule is left
    // untouched.
    if (EqualsIgnoringCase(s.rule.name(), name)) {
      *rule = std::move(s.rule);
      return Result::kOk;
    }
  }
  return Result::kNotFound;
}

FirewallRules::Result FirewallRules::Add(const FirewallRule& rule) {
  RegistryKey key;
  if (OpenRulesKey(RegistryAccess::kAllAccess, &key) != Result::kOk)
    return Result::kStoreUnavailable;
  // Each Add writes under a new id, so adding the same rule twice leaves two values.
  return key.WriteString(NewRuleId(), rule.ToStoredText()) == kRegistrySuccess ? Result::kOk
                                                                               : Result::kStoreUnavailable;
}

FirewallRules::Result FirewallRules::Remove(std::wstring_view name) {
  std::vector<StoredRule> stored;
  // The rules are read before the key is opened for writing, and the ids to delete come from that
  // snapshot.
  if (const Result result = ReadAll(&stored); result != Result::kOk)
    return result;
  RegistryKey key;
  if (OpenRulesKey(RegistryAccess::kAllAccess, &key) != Result::kOk)
    return Result::kStoreUnavailable;
  bool removed = false;
  for (const StoredRule& s : stored) {
    if (!EqualsIgnoringCase(s.rule.name(), name))
      continue;
    const uint32_t error = key.DeleteValue(s.id);
    // An id that is already gone still counts as removed. Any other error stops at once and leaves
    // earlier deletions in place.
    if (error != kRegistrySuccess && error != kRegistryNotFound)
      return Result::kStoreUnavailable;
    removed = true;
  }
  return removed ? Result::kOk : Result::kNotFound;
}

}  // namespace platform
