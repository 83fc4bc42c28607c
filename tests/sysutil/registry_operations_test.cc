// The installer's registry operations and the machine identifier kept with them.
#include "sysutil/registry_operations.h"

#include <gtest/gtest.h>

#include "platform/machine_root_fixture.h"
#include "platform/registry_key.h"
#include "platform/text_encoding.h"
#include "sysutil/machine_id.h"

namespace sysutil {
namespace {

using platform::RegistryRoot;

class RegistryOperationsTest : public platform::MachineRootFixture {};

// Key in the 32-bit view used by the string tests.
constexpr wchar_t kKey[] = L"SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo";

// Each string is written and then read back with the value name in a different case, which shows
// that lookups ignore case. A read that does not fit fails and leaves the output as it was. 1,024
// characters need 2,050 bytes with the terminator.
TEST_F(RegistryOperationsTest, WrittenStringsReadBackThroughTheFixedBuffer) {
  struct Row {
    size_t length;
    bool readable;
  };
  // 1,023 characters and the terminator fill the 2,048 bytes exactly; one more does not fit.
  const Row rows[] = {{0, true}, {1, true}, {1023, true}, {1024, false}, {5000, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.length << " characters");
    const std::wstring text(row.length, L'x');
    ASSERT_TRUE(RegWriteString(RegistryRoot::kLocalMachine, kKey, L"InstallPath", text));
    std::wstring read = L"untouched";
    EXPECT_EQ(RegReadString(RegistryRoot::kLocalMachine, kKey, L"installpath", &read), row.readable);
    EXPECT_EQ(read, row.readable ? text : L"untouched");
  }
  // The data size counts the terminator.
  platform::RegistryKey key;
  // The key is opened before DisplayVersion is written, and a result of 0 means success. The later
  // query still sees the new value.
  ASSERT_EQ(key.Open(RegistryRoot::kLocalMachine, kKey, platform::RegistryAccess::kRead), 0u);
  ASSERT_TRUE(RegWriteString(RegistryRoot::kLocalMachine, kKey, L"DisplayVersion", L"1.0.0.8"));
  uint32_t size = 0;
  // Null type and data pointers ask only for the size.
  ASSERT_EQ(key.QueryValue(L"DisplayVersion", nullptr, nullptr, &size), 0u);
  EXPECT_EQ(size, 16u);
}

TEST_F(RegistryOperationsTest, MissingKeysAndValues) {
  std::wstring text;
  // A missing key and a missing value both read as false.
  EXPECT_FALSE(RegReadString(RegistryRoot::kLocalMachine, L"SOFTWARE\\Nowhere", L"x", &text));
  ASSERT_TRUE(RegWriteString(RegistryRoot::kCurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             L"Corvane", L"\"C:\\Corvane\\bin\\tamberloader.exe\""));
  EXPECT_FALSE(RegReadString(RegistryRoot::kCurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             L"Other", &text));

  // Deleting: true whenever the key opens, whether or not the value was there.
  const wchar_t* run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // Deleting with the name in upper case removes the mixed-case value, so value names match
  // without regard to case. A key that does not exist gives false.
  EXPECT_TRUE(RegDeleteValue(RegistryRoot::kCurrentUser, run, L"CORVANE"));
  EXPECT_FALSE(RegReadString(RegistryRoot::kCurrentUser, run, L"Corvane", &text));
  EXPECT_TRUE(RegDeleteValue(RegistryRoot::kCurrentUser, run, L"Corvane"));
  EXPECT_FALSE(RegDeleteValue(RegistryRoot::kCurrentUser,
                              L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers",
                              L"C:\\Corvane\\bin\\Corvane.exe"));
}

// GetMachineId makes an identifier on its first call and stores it under the current user. Later
// calls return whatever is stored, and only an empty stored value is replaced.
TEST_F(RegistryOperationsTest, MachineIdIsMadeOnceAndKept) {
  const std::string first = GetMachineId();
  ASSERT_FALSE(first.empty());
  std::wstring stored;
  ASSERT_TRUE(RegReadString(RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue, &stored));
  // The stored wide string is converted to narrow text for the comparison.
  EXPECT_EQ(platform::WideToAnsi(stored), first);
  EXPECT_EQ(GetMachineId(), first);

  ASSERT_TRUE(RegWriteString(RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue, L"stored-id"));
  EXPECT_EQ(GetMachineId(), "stored-id");

  // An empty stored value is replaced by a new identifier.
  ASSERT_TRUE(RegWriteString(RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue, L""));
  const std::string replaced = GetMachineId();
  EXPECT_FALSE(replaced.empty());
  ASSERT_TRUE(RegReadString(RegistryRoot::kCurrentUser, kMachineIdKey, kMachineIdValue, &stored));
  EXPECT_EQ(platform::WideToAnsi(stored), replaced);
}

}  // namespace
}  // namespace sysutil
