// Letting the product through the firewall: the status of each path and what the rule looks like.
#include "sysutil/firewall_util.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/firewall_policy.h"
#include "platform/machine_root_fixture.h"
#include "platform/registry_store.h"

namespace sysutil {
namespace {

constexpr wchar_t kApp[] = L"C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe";

class FirewallUtilTest : public platform::MachineRootFixture {
 protected:
  // Lists every rule in the firewall policy. A failed listing is only a non-fatal expectation, so
  // the caller still gets the vector and the failure then shows up as a size mismatch.
  static std::vector<platform::FirewallRule> Rules() {
    std::vector<platform::FirewallRule> rules;
    EXPECT_EQ(platform::FirewallPolicy::Connect()->rules().List(&rules),
              platform::FirewallRules::Result::kOk);
    return rules;
  }
};

// A single add must leave exactly one rule, and each of its fields is checked: the given name, an
// empty description, any protocol, all profiles, allow, inbound and enabled.
TEST_F(FirewallUtilTest, AddsAnInboundAllowRuleForEveryProfile) {
  EXPECT_EQ(AddFirewallRule(L"Corvane.exe", kApp), kFirewallRuleAdded);
  const auto rules = Rules();
  ASSERT_EQ(rules.size(), 1u);
  const platform::FirewallRule& rule = rules[0];
  EXPECT_EQ(rule.name(), L"Corvane.exe");
  EXPECT_EQ(rule.description(), L"");
  EXPECT_EQ(rule.application_name(), kApp);
  EXPECT_EQ(rule.protocol(), platform::kFirewallProtocolAny);
  EXPECT_EQ(rule.profiles(), platform::kFirewallProfileAll);
  EXPECT_EQ(rule.action(), platform::FirewallAction::kAllow);
  EXPECT_EQ(rule.direction(), platform::FirewallDirection::kInbound);
  EXPECT_TRUE(rule.enabled());
}

// Adding under a name that already exists replaces that rule instead of adding a second one, and
// leaves rules with other names alone. After three adds, two rules remain, and the one with the
// first name points at the newest path.
TEST_F(FirewallUtilTest, ASecondInstallationReplacesTheRule) {
  ASSERT_EQ(AddFirewallRule(L"Corvane.exe", L"C:\\Old\\bin\\Corvane.exe"), kFirewallRuleAdded);
  ASSERT_EQ(AddFirewallRule(L"Other.exe", L"C:\\Other\\Other.exe"), kFirewallRuleAdded);
  ASSERT_EQ(AddFirewallRule(L"Corvane.exe", kApp), kFirewallRuleAdded);
  const auto rules = Rules();
  ASSERT_EQ(rules.size(), 2u);
  int corvane = 0;
  for (const auto& rule : rules) {
    if (rule.name() == L"Corvane.exe") {
      ++corvane;
      EXPECT_EQ(rule.application_name(), kApp);
    }
  }
  EXPECT_EQ(corvane, 1);
}

// Each row sets the machine's firewall state and then checks the status code. Any row whose
// expected code is not "added" must also leave the store with no rules.
TEST_F(FirewallUtilTest, StatusCodes) {
  struct Row {
    const char* machine_ini;
    const wchar_t* name;
    const wchar_t* app;
    int expected;
  };
  // The last two rows fail on their input alone: an empty rule name, or an application given as a
  // bare file name instead of a full path, is refused.
  const Row rows[] = {
      {"[firewall]\nservice = stopped\n", L"Corvane.exe", kApp, kFirewallUnavailable},
      {"[firewall]\nprivate = off\n", L"Corvane.exe", kApp, kFirewallProfileDisabled},
      // Only the current profile counts.
      {"[firewall]\npublic = off\n", L"Corvane.exe", kApp, kFirewallRuleAdded},
      {"[firewall]\ncurrent_profile = public\npublic = off\n", L"Corvane.exe", kApp,
       kFirewallProfileDisabled},
      {"", L"", kApp, kFirewallRuleNotAdded},
      {"", L"Corvane.exe", L"Corvane.exe", kFirewallRuleNotAdded},
  };
  for (const Row& row : rows) {
    // Failures are labelled by the ini text, so the two rows with empty text share one label.
    SCOPED_TRACE(row.machine_ini);
    // Written before connecting, so the connection below sees this row's firewall state.
    WriteMachineIni(row.machine_ini);
    // Start from no rules, so that "adds nothing" is visible.
    platform::FirewallRules rules = platform::FirewallPolicy::Connect()
                                        ? platform::FirewallPolicy::Connect()->rules()
                                        : platform::FirewallRules();
    // Remove is repeated until it stops succeeding, so every leftover rule of that name from
    // earlier rows is cleared, however many there are.
    while (rules.Remove(L"Corvane.exe") == platform::FirewallRules::Result::kOk) {
    }
    EXPECT_EQ(AddFirewallRule(row.name, row.app), row.expected);
    // Only failing rows are checked for an empty store. A row that succeeds leaves its rule
    // behind, and the next row's removal loop clears it.
    if (row.expected != kFirewallRuleAdded) {
      std::vector<platform::FirewallRule> left;
      ASSERT_EQ(rules.List(&left), platform::FirewallRules::Result::kOk);
      EXPECT_TRUE(left.empty());
    }
  }
}

// Filling the rule database with 4,096 filler bytes makes it unreadable. AddFirewallRule must then
// report the rules as unavailable and print a diagnostic to standard error.
TEST_F(FirewallUtilTest, UnreadableRuleStoreGivesFour) {
  {
    // Truncating leaves only filler in the file. The inner block closes the stream so the bytes
    // are written before the call.
    std::ofstream out(platform::RegistryStore::DatabasePath(), std::ios::binary | std::ios::trunc);
    out << std::string(4096, 'z');
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(AddFirewallRule(L"Corvane.exe", kApp), kFirewallRulesUnavailable);
  // Only the diagnostic's prefix is matched, not the full message.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("corvane registry:"), std::string::npos);
}

}  // namespace
}  // namespace sysutil
