// The machine's registry: round trips of every value type, names found without regard to case
// but kept as written, key deletion rules, the buffer-size contract of value queries, several
// processes writing at once, and an unusable database (corrupt or locked) failing cleanly.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine_root_fixture.h"
#include "platform/registry_key.h"
#include "platform/registry_store.h"

// Declared so SpawnWriter can pass this process's environment on to the writers.
extern char** environ;

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryValue;
using platform::RegistryValueType;

class RegistryTest : public platform::MachineRootFixture {};

TEST_F(RegistryTest, ValuesOfEachTypeReadBackAsWritten) {
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\SetupInfo"), 0u);
  ASSERT_EQ(key.WriteString(L"InstallPath", L"C:\\Program Files\\Corvane"), 0u);
  ASSERT_EQ(key.WriteString(L"Wide", L"\u4e2d\u6587 \U0001F600"), 0u);
  // An empty name addresses the key's default value.
  ASSERT_EQ(key.WriteString(L"", L"default"), 0u);
  // The value has its high bit set, so the check covers all 32 bits coming back unchanged.
  ASSERT_EQ(key.WriteDword(L"Count", 0xDEADBEEF), 0u);
  const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF};
  ASSERT_EQ(key.WriteValue(L"Blob", RegistryValueType::kBinary, bytes), 0u);
  // A zero-length binary value is stored and later reads back as empty data, not as missing.
  ASSERT_EQ(key.WriteValue(L"Empty", RegistryValueType::kBinary, {}), 0u);

  RegistryKey reader;
  ASSERT_EQ(reader.Open(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\SetupInfo", RegistryAccess::kRead),
            0u);
  std::wstring text;
  ASSERT_EQ(reader.ReadString(L"InstallPath", &text), 0u);
  EXPECT_EQ(text, L"C:\\Program Files\\Corvane");
  ASSERT_EQ(reader.ReadString(L"Wide", &text), 0u);
  EXPECT_EQ(text, L"\u4e2d\u6587 \U0001F600");
  ASSERT_EQ(reader.ReadString(L"", &text), 0u);
  EXPECT_EQ(text, L"default");

  // REG_SZ data is UTF-16 with its terminator counted; the emoji takes two units.
  RegistryValue raw;
  ASSERT_EQ(reader.ReadValue(L"Wide", &raw), 0u);
  EXPECT_EQ(raw.type, RegistryValueType::kString);
  // Five UTF-16 units (two characters, a blank and a surrogate pair) plus the terminator, at two
  // bytes each, make 12 bytes.
  EXPECT_EQ(raw.data.size(), (5u + 1u) * 2u);

  uint32_t number = 0;
  ASSERT_EQ(reader.ReadDword(L"Count", &number), 0u);
  EXPECT_EQ(number, 0xDEADBEEFu);
  ASSERT_EQ(reader.ReadValue(L"Blob", &raw), 0u);
  EXPECT_EQ(raw.type, RegistryValueType::kBinary);
  EXPECT_EQ(raw.data, bytes);
  ASSERT_EQ(reader.ReadValue(L"Empty", &raw), 0u);
  EXPECT_TRUE(raw.data.empty());

  // A type mismatch gives kRegistryUnsupportedType rather than a conversion.
  EXPECT_EQ(reader.ReadDword(L"InstallPath", &number), platform::kRegistryUnsupportedType);
  EXPECT_EQ(reader.ReadString(L"Count", &text), platform::kRegistryUnsupportedType);
  EXPECT_EQ(reader.ReadString(L"Missing", &text), platform::kRegistryNotFound);
  // A key opened for reading refuses changes.
  EXPECT_EQ(reader.WriteString(L"InstallPath", L"x"), platform::kRegistryAccessDenied);
}

TEST_F(RegistryTest, NamesAreFoundWithoutRegardToCaseAndKeepTheirSpelling) {
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kCurrentUser, L"Software\\Corvane\\CorvaneId"), 0u);
  ASSERT_EQ(key.WriteString(L"CorvaneId", L"first"), 0u);

  RegistryKey other;
  // Creating under another spelling reuses the existing keys. path() reports the spelling they
  // were created with; only the new Sub takes the caller's spelling.
  ASSERT_EQ(other.Create(RegistryRoot::kCurrentUser, L"SOFTWARE\\CORVANE\\corvaneid\\Sub"), 0u);
  EXPECT_EQ(other.path(), L"Software\\Corvane\\CorvaneId\\Sub");

  // Open on a key object that is already open points it at the key found under the new spelling.
  ASSERT_EQ(key.Open(RegistryRoot::kCurrentUser, L"software\\corvane\\CORVANEID", RegistryAccess::kAllAccess),
            0u);
  EXPECT_EQ(key.path(), L"Software\\Corvane\\CorvaneId");
  // Writing under another spelling replaces the value and keeps its first name.
  ASSERT_EQ(key.WriteString(L"CORVANEID", L"second"), 0u);
  std::vector<RegistryValue> values;
  ASSERT_EQ(key.ListValues(&values), 0u);
  // A single value shows that the write replaced the old one rather than adding a second.
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, L"CorvaneId");
  // Turns the raw REG_SZ bytes back into text.
  EXPECT_EQ(platform::RegistryStringFromData(values[0].data), L"second");

  std::vector<std::wstring> sub_keys;
  ASSERT_EQ(key.ListSubKeys(&sub_keys), 0u);
  EXPECT_EQ(sub_keys, std::vector<std::wstring>{L"Sub"});

  // The roots are separate.
  RegistryKey machine;
  // This path was only created under the current-user root, so the machine root does not see it.
  EXPECT_EQ(machine.Open(RegistryRoot::kLocalMachine, L"Software\\Corvane", RegistryAccess::kRead),
            platform::kRegistryNotFound);
}

TEST_F(RegistryTest, KeyPathsAndNamesAreChecked) {
  struct Row {
    const wchar_t* path;
    uint32_t expected;
  };
  // One trailing backslash is accepted and an empty path opens the root itself. An empty name
  // between two backslashes, or a leading backslash, is refused.
  const Row rows[] = {
      {L"SOFTWARE\\Corvane", 0},
      {L"SOFTWARE\\Corvane\\", 0},
      {L"", 0},  // The root itself.
      {L"SOFTWARE\\\\Corvane", platform::kRegistryInvalidParameter},
      {L"\\SOFTWARE", platform::kRegistryInvalidParameter},
  };
  for (const Row& row : rows) {
    // FoldName is used only for the trace label here; nothing asserts on its result.
    SCOPED_TRACE(testing::Message() << "path " << platform::RegistryStore::FoldName(row.path));
    RegistryKey key;
    EXPECT_EQ(key.Create(RegistryRoot::kLocalMachine, row.path), row.expected);
  }
  RegistryKey key;
  // A path made of one 256-character name is refused, while 255 characters are accepted.
  EXPECT_EQ(key.Create(RegistryRoot::kLocalMachine, std::wstring(256, L'k')),
            platform::kRegistryInvalidParameter);
  EXPECT_EQ(key.Create(RegistryRoot::kLocalMachine, std::wstring(255, L'k')), 0u);
  RegistryKey closed;
  std::wstring text;
  // A key object that was never opened reports an invalid handle.
  EXPECT_EQ(closed.ReadString(L"x", &text), platform::kRegistryInvalidHandle);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\A\\B"), 0u);
  ASSERT_EQ(key.WriteString(L"v", L"1"), 0u);
  // A value can be deleted under another spelling; a second delete then finds nothing.
  ASSERT_EQ(key.DeleteValue(L"V"), 0u);
  EXPECT_EQ(key.DeleteValue(L"v"), platform::kRegistryNotFound);

  RegistryKey parent;
  ASSERT_EQ(parent.Open(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane", RegistryAccess::kAllAccess), 0u);
  // A key with sub-keys is refused by the single delete and removed by the tree delete.
  EXPECT_EQ(parent.DeleteSubKey(L"a"), platform::kRegistryAccessDenied);
  // Gives B a value, so the tree delete has to remove values as well as keys.
  ASSERT_EQ(key.WriteString(L"w", L"2"), 0u);
  ASSERT_EQ(parent.DeleteSubKeyTree(L"A"), 0u);
  // A second tree delete of the same key reports not found.
  EXPECT_EQ(parent.DeleteSubKeyTree(L"A"), platform::kRegistryNotFound);

  // The handle of a deleted key reports it; its values went with it.
  std::wstring text;
  // key still holds its handle to the deleted B.
  EXPECT_EQ(key.ReadString(L"w", &text), platform::kRegistryKeyDeleted);
  EXPECT_EQ(key.WriteString(L"w", L"3"), platform::kRegistryKeyDeleted);
  // Re-creating the path gives a fresh, empty key, and the handle works again.
  ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\A\\B"), 0u);
  EXPECT_EQ(key.ReadString(L"w", &text), platform::kRegistryNotFound);

  // A sibling whose name starts the same way is not part of the tree.
  RegistryKey sibling;
  ASSERT_EQ(sibling.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\A2"), 0u);
  // This deletes the re-created A and its B, but must not touch A2, whose path starts with the
  // same text.
  ASSERT_EQ(parent.DeleteSubKeyTree(L"A"), 0u);
  EXPECT_EQ(sibling.WriteString(L"still", L"here"), 0u);
}

// Windows callers read REG_SZ values into fixed buffers: a buffer of 2,048 bytes holds at most
// 1,023 characters and the terminator.
TEST_F(RegistryTest, QueryValueHonoursTheCallersBufferSize) {
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane"), 0u);
  ASSERT_EQ(key.WriteString(L"fits", std::wstring(1023, L'a')), 0u);
  ASSERT_EQ(key.WriteString(L"long", std::wstring(1024, L'a')), 0u);

  // The buffer is filled with a marker so untouched bytes stand out.
  std::vector<uint8_t> buffer(2048, 0xCC);
  uint32_t size = 2048;
  RegistryValueType type = RegistryValueType::kNone;
  // 1,023 characters plus the terminator are 1,024 units, or 2,048 bytes, which fill the buffer
  // exactly. size comes back as the number of bytes stored.
  EXPECT_EQ(key.QueryValue(L"fits", &type, buffer.data(), &size), 0u);
  EXPECT_EQ(size, 2048u);
  EXPECT_EQ(type, RegistryValueType::kString);

  // Zeroed so the check on buffer[0] shows that nothing was copied when the data did not fit.
  std::fill(buffer.begin(), buffer.end(), 0);
  size = 2048;
  // 1,024 characters plus the terminator need 2,050 bytes, more than 2,048. The call reports
  // kRegistryMoreData and sets size to the bytes needed.
  EXPECT_EQ(key.QueryValue(L"long", &type, buffer.data(), &size), platform::kRegistryMoreData);
  EXPECT_EQ(size, 2050u);
  EXPECT_EQ(buffer[0], 0);  // Left alone.

  size = 0;
  // With no data buffer, a size query succeeds and reports the 2,050 bytes needed.
  EXPECT_EQ(key.QueryValue(L"long", nullptr, nullptr, &size), 0u);
  EXPECT_EQ(size, 2050u);
}

// Writes `count` values into a key shared with other writers, each in its own call, then exits.
// Run by MultipleProcessesWriteWithoutLoss in child processes.
TEST(RegistryStressChild, DISABLED_WriteValues) {
  // Both variables come from SpawnWriter. The test is disabled, so normal runs skip it.
  const char* writer = std::getenv("CORVANE_REGISTRY_WRITER");
  ASSERT_NE(writer, nullptr);
  const int count = std::atoi(std::getenv("CORVANE_REGISTRY_COUNT"));
  // Each byte of the tag becomes one wide character, which is enough for the ASCII tags "one" and
  // "two".
  const std::wstring tag(writer, writer + std::strlen(writer));
  for (int i = 0; i < count; ++i) {
    RegistryKey key;
    // Every writer creates the same keys and its own, so key creation races too.
    ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Stress\\Shared"), 0u);
    // Names are tag-i and unique to each writer, so the shared key must end up with 2 × count
    // values.
    ASSERT_EQ(key.WriteDword(tag + L"-" + std::to_wstring(i), static_cast<uint32_t>(i)), 0u);
    RegistryKey own;
    // i % 10 gives each writer ten sub-keys, each created count/10 times.
    ASSERT_EQ(own.Create(RegistryRoot::kLocalMachine,
                         L"SOFTWARE\\Stress\\" + tag + L"\\" + std::to_wstring(i % 10)),
              0u);
    ASSERT_EQ(own.WriteString(std::to_wstring(i), tag), 0u);
  }
}

// Reruns the current test binary through /proc/self/exe, filtered to the disabled child test. The
// two variables are placed ahead of the inherited environment. Returns -1 if the spawn fails.
pid_t SpawnWriter(const std::string& tag, int count) {
  const std::string filter = "--gtest_filter=RegistryStressChild.DISABLED_WriteValues";
  std::vector<std::string> args = {"/proc/self/exe", filter, "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  // argv points into the strings in args, so args must outlive the spawn call.
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = {"CORVANE_REGISTRY_WRITER=" + tag,
                                          "CORVANE_REGISTRY_COUNT=" + std::to_string(count)};
  for (char** e = environ; *e; ++e)
    env_strings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_strings)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0)
    return -1;
  return pid;
}

TEST_F(RegistryTest, MultipleProcessesWriteWithoutLoss) {
  constexpr int kValues = 300;
  const pid_t first = SpawnWriter("one", kValues);
  const pid_t second = SpawnWriter("two", kValues);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  for (const pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
  }

  RegistryKey shared;
  ASSERT_EQ(shared.Open(RegistryRoot::kLocalMachine, L"SOFTWARE\\Stress\\Shared", RegistryAccess::kRead), 0u);
  std::vector<RegistryValue> values;
  ASSERT_EQ(shared.ListValues(&values), 0u);
  // 300 values from each writer make 600; any lost write would show as fewer.
  EXPECT_EQ(values.size(), 2u * kValues);
  for (const wchar_t* tag : {L"one", L"two"}) {
    for (int i = 0; i < kValues; ++i) {
      uint32_t number = 0;
      ASSERT_EQ(shared.ReadDword(std::wstring(tag) + L"-" + std::to_wstring(i), &number), 0u);
      EXPECT_EQ(number, static_cast<uint32_t>(i));
    }
    RegistryKey own;
    ASSERT_EQ(own.Open(RegistryRoot::kLocalMachine, std::wstring(L"SOFTWARE\\Stress\\") + tag,
                       RegistryAccess::kRead),
              0u);
    std::vector<std::wstring> sub_keys;
    ASSERT_EQ(own.ListSubKeys(&sub_keys), 0u);
    // i % 10 takes ten distinct values, so each writer owns exactly ten sub-keys.
    EXPECT_EQ(sub_keys.size(), 10u);
  }
}

// The installer reaches the registry from several threads (file_thread, the UI thread); each call
// stands on its own connection, so threads never share a half-used one.
TEST_F(RegistryTest, ThreadsWriteWithoutLoss) {
  constexpr int kThreads = 4;
  constexpr int kValues = 100;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kValues; ++i) {
        RegistryKey key;
        // Any nonzero return counts as one failure; a failed Create skips the write because ||
        // stops there.
        if (key.Create(RegistryRoot::kCurrentUser, L"Software\\Threads") ||
            key.WriteDword(std::to_wstring(t) + L"-" + std::to_wstring(i), static_cast<uint32_t>(i)))
          ++failures;
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures.load(), 0);
  RegistryKey key;
  ASSERT_EQ(key.Open(RegistryRoot::kCurrentUser, L"Software\\Threads", RegistryAccess::kRead), 0u);
  std::vector<RegistryValue> values;
  ASSERT_EQ(key.ListValues(&values), 0u);
  // 4 threads × 100 values make 400 distinct names.
  EXPECT_EQ(values.size(), static_cast<size_t>(kThreads * kValues));
}

TEST_F(RegistryTest, CorruptDatabaseFailsReadsAndIgnoresWrites) {
  const std::string db = platform::RegistryStore::DatabasePath();
  const std::string garbage(8192, 'x');
  {
    // Overwrites the database file with 8,192 bytes that are not a database.
    std::ofstream out(db, std::ios::binary | std::ios::trunc);
    out << garbage;
  }
  // stderr is captured so the logged message can be checked.
  testing::internal::CaptureStderr();
  RegistryKey key;
  EXPECT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane"), platform::kRegistryCorrupt);
  EXPECT_EQ(key.Open(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane", RegistryAccess::kRead),
            platform::kRegistryCorrupt);
  // The root is always openable; its reads and writes still fail.
  ASSERT_EQ(key.Open(RegistryRoot::kLocalMachine, L"", RegistryAccess::kAllAccess), 0u);
  std::wstring text;
  EXPECT_EQ(key.ReadString(L"x", &text), platform::kRegistryCorrupt);
  EXPECT_EQ(key.WriteString(L"x", L"y"), platform::kRegistryCorrupt);
  const std::string log = testing::internal::GetCapturedStderr();
  // The log carries the store's prefix and the database error.
  EXPECT_NE(log.find("corvane registry:"), std::string::npos) << log;
  EXPECT_NE(log.find("not a database"), std::string::npos) << log;

  std::ifstream in(db, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is left byte for byte as it was; the store neither rebuilds nor overwrites a corrupt
  // database.
  EXPECT_EQ(after, garbage);
}

TEST_F(RegistryTest, LockedDatabaseFailsReadsAndIgnoresWritesAfterTheBusyTimeOut) {
  RegistryKey key;
  ASSERT_EQ(key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane"), 0u);
  ASSERT_EQ(key.WriteString(L"kept", L"before"), 0u);

  // Another holder of the database takes the exclusive lock and keeps it.
  // (In exclusive locking mode a write keeps the whole file locked until the connection lets go,
  // so readers are shut out too.)
  sqlite3* holder = nullptr;
  // A separate raw connection stands in for another holder of the database.
  ASSERT_EQ(sqlite3_open(platform::RegistryStore::DatabasePath().c_str(), &holder), SQLITE_OK);
  // The insert is a write, so in exclusive locking mode the lock is held until the rollback.
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "INSERT INTO reg_keys VALUES(2, 'HOLDER', '', 'Holder')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Shortens the busy wait to 100 ms so the blocked calls give up quickly; it is set back to
  // 10,000 afterwards.
  platform::RegistryStore::SetBusyTimeoutForTesting(100);

  testing::internal::CaptureStderr();
  std::wstring text;
  // Once the busy time runs out, reads and writes fail with kRegistryIoFailed, not
  // kRegistryCorrupt.
  EXPECT_EQ(key.ReadString(L"kept", &text), platform::kRegistryIoFailed);
  EXPECT_EQ(key.WriteString(L"kept", L"after"), platform::kRegistryIoFailed);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("locked"), std::string::npos) << log;

  // The rollback drops the inserted row and frees the lock, so the earlier value reads back
  // unchanged.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  platform::RegistryStore::SetBusyTimeoutForTesting(10000);
  ASSERT_EQ(key.ReadString(L"kept", &text), 0u);
  EXPECT_EQ(text, L"before");
}

TEST(RegistryValueTest, RootNamesParse) {
  // Both the short and the long root names parse, without regard to case.
  EXPECT_EQ(platform::ParseRegistryRoot(L"hklm"), RegistryRoot::kLocalMachine);
  EXPECT_EQ(platform::ParseRegistryRoot(L"HKEY_CURRENT_USER"), RegistryRoot::kCurrentUser);
  EXPECT_EQ(platform::ParseRegistryRoot(L"HKCR"), RegistryRoot::kClassesRoot);
  // HKU is not recognized and yields nullopt.
  EXPECT_EQ(platform::ParseRegistryRoot(L"HKU"), std::nullopt);
}

}  // namespace
