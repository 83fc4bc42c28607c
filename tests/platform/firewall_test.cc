// The machine's firewall: profile states from machine.ini, rule properties and their checks, the
// stored form, and the rule collection kept in the registry.
#include <gtest/gtest.h>

#include "platform/firewall_policy.h"
#include "platform/machine_root_fixture.h"
#include "platform/registry_key.h"

namespace platform {
namespace {

// Builds an enabled rule from a name and application path; the setters' results are checked with
// EXPECT so that a bad argument shows up as a failure in the calling test.
class FirewallTest : public MachineRootFixture {
 protected:
  static FirewallRule MakeRule(const wchar_t* name, const wchar_t* app) {
    FirewallRule rule;
    EXPECT_TRUE(rule.SetName(name));
    EXPECT_TRUE(rule.SetApplicationName(app));
    rule.SetEnabled(true);
    return rule;
  }
};

TEST_F(FirewallTest, ProfilesAreAllOnByDefaultAndFollowMachineIni) {
  auto policy = FirewallPolicy::Connect();
  ASSERT_TRUE(policy);
  // With no [firewall] section, the current profile is Private and all three profiles are on.
  EXPECT_EQ(policy->current_profile(), kFirewallProfilePrivate);
  for (uint32_t profile : {kFirewallProfileDomain, kFirewallProfilePrivate, kFirewallProfilePublic})
    EXPECT_TRUE(policy->IsEnabled(profile));

  // Shows how each value is read: "off" and "no" turn a profile off, and a value that cannot be
  // read leaves the profile on. Stderr is captured so the test can see the warning about the
  // unreadable value.
  AppendMachineIni("[firewall]\ncurrent_profile = Public\npublic = off\ndomain = no\nprivate = sideways\n");
  testing::internal::CaptureStderr();
  policy = FirewallPolicy::Connect();
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(policy);
  EXPECT_EQ(policy->current_profile(), kFirewallProfilePublic);
  EXPECT_FALSE(policy->IsEnabled(kFirewallProfilePublic));
  EXPECT_FALSE(policy->IsEnabled(kFirewallProfileDomain));
  EXPECT_TRUE(policy->IsEnabled(kFirewallProfilePrivate));  // Unreadable: kept on, and said so.
  EXPECT_NE(log.find("private = sideways"), std::string::npos) << log;

  // Appended after the [firewall] lines, so it lands in that section; a stopped service makes
  // Connect fail altogether.
  AppendMachineIni("service = stopped\n");
  EXPECT_FALSE(FirewallPolicy::Connect());
}

TEST_F(FirewallTest, RuleSettersRefuseWhatTheFirewallRefuses) {
  FirewallRule rule;
  EXPECT_FALSE(rule.SetName(L""));
  // "|" separates fields in the stored text, so a name containing it is refused.
  EXPECT_FALSE(rule.SetName(L"a|b"));
  EXPECT_TRUE(rule.SetName(L"Corvane.exe"));
  // A bare file name is refused; a drive path or a UNC share path is accepted.
  EXPECT_FALSE(rule.SetApplicationName(L"Corvane.exe"));
  EXPECT_FALSE(rule.SetApplicationName(L""));
  EXPECT_TRUE(rule.SetApplicationName(L"C:\\Program Files\\Corvane\\bin\\Corvane.exe"));
  EXPECT_TRUE(rule.SetApplicationName(L"\\\\server\\share\\x.exe"));
  EXPECT_FALSE(rule.SetProtocol(257));
  EXPECT_TRUE(rule.SetProtocol(kFirewallProtocolTcp));
  EXPECT_FALSE(rule.SetProfiles(0));
  // 0 and the 0x8 bit are both refused; only combinations of the known profile bits are accepted.
  EXPECT_FALSE(rule.SetProfiles(0x8));
  EXPECT_TRUE(rule.SetProfiles(kFirewallProfileDomain | kFirewallProfilePublic));
  EXPECT_FALSE(rule.SetAction(2));
  EXPECT_FALSE(rule.SetDirection(0));
  // The refused calls leave the earlier accepted values in place.
  EXPECT_EQ(rule.name(), L"Corvane.exe");
  EXPECT_EQ(rule.protocol(), kFirewallProtocolTcp);
}

TEST_F(FirewallTest, StoredTextReadsBack) {
  FirewallRule all = MakeRule(L"Corvane.exe", L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");
  // A rule left at its defaults stores no protocol or profile fields, only action, active state,
  // direction, application and name.
  EXPECT_EQ(all.ToStoredText(),
            L"v2.10|Action=Allow|Active=TRUE|Dir=In|App=C:\\Program Files\\Corvane\\bin\\Corvane.exe|"
            L"Name=Corvane.exe|");
  FirewallRule narrow = MakeRule(L"Tool", L"D:\\tool.exe");
  ASSERT_TRUE(narrow.SetProtocol(kFirewallProtocolUdp));
  ASSERT_TRUE(narrow.SetProfiles(kFirewallProfilePrivate | kFirewallProfilePublic));
  ASSERT_TRUE(narrow.SetAction(0));
  ASSERT_TRUE(narrow.SetDirection(2));
  ASSERT_TRUE(narrow.SetDescription(L"a tool"));
  narrow.SetEnabled(false);
  for (const FirewallRule* rule : {&all, &narrow}) {
    // The trace prints the text's length, because gtest messages take narrow text.
    SCOPED_TRACE(testing::Message() << rule->ToStoredText().size());
    // Parsing each rule's stored text and storing it again must give the same text, for both the
    // default rule and the one with every field changed.
    const auto back = FirewallRule::FromStoredText(rule->ToStoredText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToStoredText(), rule->ToStoredText());
    EXPECT_EQ(back->profiles(), rule->profiles());
    EXPECT_EQ(back->enabled(), rule->enabled());
  }
  // The inputs are empty text, text without the version prefix, an unknown action, and a record
  // with no name; each is refused.
  for (const wchar_t* bad : {L"", L"garbage", L"v2.10|Action=Maybe|Name=x|", L"v2.10|Action=Allow|"}) {
    SCOPED_TRACE(testing::Message() << std::wstring_view(bad).size());
    EXPECT_FALSE(FirewallRule::FromStoredText(bad));
  }
}

TEST_F(FirewallTest, RulesAreKeptInTheRegistryAndFoundByName) {
  FirewallRules rules = FirewallPolicy::Connect()->rules();
  ASSERT_EQ(rules.Add(MakeRule(L"Corvane.exe", L"C:\\a\\Corvane.exe")), FirewallRules::Result::kOk);
  ASSERT_EQ(rules.Add(MakeRule(L"Other", L"C:\\b\\Other.exe")), FirewallRules::Result::kOk);
  // Names are not unique: a second add of a name is a second rule.
  ASSERT_EQ(rules.Add(MakeRule(L"corvane.EXE", L"C:\\c\\Corvane.exe")), FirewallRules::Result::kOk);

  std::vector<FirewallRule> all;
  ASSERT_EQ(rules.List(&all), FirewallRules::Result::kOk);
  EXPECT_EQ(all.size(), 3u);
  RegistryKey key;
  ASSERT_EQ(key.Open(RegistryRoot::kLocalMachine, kFirewallRulesKey, RegistryAccess::kRead), 0u);
  std::vector<RegistryValue> values;
  ASSERT_EQ(key.ListValues(&values), 0u);
  // Each rule is one value under the rules key, so three rules give three values.
  EXPECT_EQ(values.size(), 3u);

  FirewallRule found;
  // Lookup by name ignores case.
  ASSERT_EQ(rules.Find(L"OTHER", &found), FirewallRules::Result::kOk);
  EXPECT_EQ(found.application_name(), L"C:\\b\\Other.exe");
  // Remove takes away every rule with that name regardless of case, so both of the first three
  // rules' same-name entries are gone and only "Other" remains.
  EXPECT_EQ(rules.Remove(L"Corvane.exe"), FirewallRules::Result::kOk);
  EXPECT_EQ(rules.Find(L"Corvane.exe", &found), FirewallRules::Result::kNotFound);
  EXPECT_EQ(rules.Remove(L"Corvane.exe"), FirewallRules::Result::kNotFound);
  ASSERT_EQ(rules.List(&all), FirewallRules::Result::kOk);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name(), L"Other");
}

}  // namespace
}  // namespace platform
