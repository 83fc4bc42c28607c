#include "platform/private_profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/machine_root_fixture.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

class PrivateProfileTest : public MachineRootFixture {
 protected:
  // The buffer gets one byte more than the size passed to the API, filled with 'X', so the check
  // on buffer[n] shows whether a terminator was written right after the returned count. The empty
  // default makes a missing key read as "". With the default size of 400, at most 399 bytes of
  // text can come back.
  std::string ReadA(const char* section, const char* key, const std::string& path, uint32_t size = 400) {
    std::vector<char> buffer(size + 1, 'X');
    const uint32_t n = GetPrivateProfileStringA(section, key, "", buffer.data(), size, path);
    EXPECT_EQ(buffer[n], '\0');
    return std::string(buffer.data(), n);
  }
};

TEST_F(PrivateProfileTest, ReadsThePromptTable) {
  // 397 ASCII bytes plus a three-byte character make 400 bytes. Only 399 fit before the terminator
  // in ReadA's 400-byte buffer, so the cut falls after the character's second byte.
  const std::string long_value = std::string(397, 'x') + "\xE4\xB8\xAD";  // 400 bytes, a CJK char at 397.
  // The lines cover a leading comment, quoted values, blanks around the key and the equals sign,
  // an opening quote with no closing one, an empty value, the long value, and a second section
  // holding a key that INFO lacks.
  WriteHostFile(DriveC() + "/t/prompt.ini",
                "; prompt table\r\n"
                "[INFO]\r\n"
                "ServiceError=\"Server error, please try again later!\"\r\n"
                "FreeDisk1 = \"Low disk space on \"\r\n"
                "  Repair  =  Overwrite Install  \r\n"
                "Quoted=\"only at the start\r\n"
                "Empty=\r\n"
                "Long=" +
                    long_value +
                    "\r\n"
                    "[Other]\r\n"
                    "Memsize=other section\r\n");
  const std::string path = "C:\\t\\prompt.ini";
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  };
  // A missing section, a missing key and a key found only in another section all fall back to the
  // empty default, so they read the same as Empty=.
  const Case cases[] = {
      {"INFO", "ServiceError", "Server error, please try again later!"},
      {"info", "FREEDISK1", "Low disk space on "},  // Case-insensitive; quotes keep the blank.
      {"INFO", "Repair", "Overwrite Install"},
      {"INFO", "Quoted", "\"only at the start"},
      {"INFO", "Empty", ""},
      {"INFO", "Memsize", ""},  // In another section only.
      {"INFO", "Missing", ""},
      {"NoSection", "Repair", ""},
      {"INFO", "Long", std::string(397, 'x') + "\xE4\xB8"},  // 399 bytes: cut inside the character.
  };
  for (const Case& c : cases) {
    // Labels any failure with the section/key pair, so a broken row can be told apart inside the
    // loop.
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ReadA(c.section, c.key, path), c.value);
  }
  // The prompt reader converts the 399 bytes; the cut character is dropped, the rest stays.
  EXPECT_EQ(Utf8ToWide(ReadA("INFO", "Long", path)), std::wstring(397, L'x'));
  // A size of 5 leaves room for four bytes and the terminator, so "Overwrite Install" comes back
  // as "Over".
  EXPECT_EQ(ReadA("INFO", "Repair", path, 5), "Over");
  // A file that does not exist also yields the default.
  EXPECT_EQ(ReadA("INFO", "Repair", "C:\\t\\missing.ini"), "");
  char buffer[16];
  // The default is returned with its trailing blanks trimmed. "fallback  " gives the 8 characters
  // of "fallback", and the returned count leaves out the terminator.
  EXPECT_EQ(GetPrivateProfileStringA("INFO", "Missing", "fallback  ", buffer, sizeof(buffer), path), 8u);
  EXPECT_STREQ(buffer, "fallback");
  // A drive with no mapping is treated like a missing file, so the one-character default comes
  // back with count 1.
  EXPECT_EQ(GetPrivateProfileStringA("INFO", "Missing", "x", buffer, sizeof(buffer), "Q:\\nowhere.ini"), 1u);
  // With a null buffer and size 0, nothing can be copied and the call returns 0.
  EXPECT_EQ(GetPrivateProfileStringA("INFO", "Repair", "", nullptr, 0, path), 0u);
}

TEST_F(PrivateProfileTest, WritesCreateAndUpdateTheFile) {
  const std::wstring path = L"C:\\ProgramData\\Corvane\\conf.ini";
  // The folder does not exist: the write fails, as on Windows.
  EXPECT_FALSE(WritePrivateProfileStringW(L"setting", L"language", L"lan_en", path));
  // The failure is reported through GetLastError as a missing path, not a missing file.
  EXPECT_EQ(GetLastError(), kErrorPathNotFound);
  std::filesystem::create_directories(DriveC() + "/ProgramData/Corvane");
  ASSERT_TRUE(WritePrivateProfileStringW(L"setting", L"language", L"lan_en", path));
  // A new file gets the section header and key exactly as the caller spelled them, with CRLF line
  // endings.
  EXPECT_EQ(ReadHostFile(DriveC() + "/ProgramData/Corvane/conf.ini"), "[setting]\r\nlanguage=lan_en\r\n");
  // Sections match without regard to case, so SETTING adds to the existing [setting] instead of
  // starting a new section.
  ASSERT_TRUE(WritePrivateProfileStringW(L"SETTING", L"version", L"1.0.0.0000", path));
  // Keys match without regard to case too: the existing line is replaced and keeps its first
  // spelling "language".
  ASSERT_TRUE(WritePrivateProfileStringW(L"setting", L"Language", L"lan_cn", path));
  // A new section is appended at the end. The non-ASCII character is stored as one byte in the
  // file, not the two bytes UTF-8 would use.
  ASSERT_TRUE(WritePrivateProfileStringW(L"other", L"k", L"caf\u00e9", path));
  EXPECT_EQ(ReadHostFile(DriveC() + "/ProgramData/Corvane/conf.ini"),
            "[setting]\r\nlanguage=lan_cn\r\nversion=1.0.0.0000\r\n[other]\r\nk=caf\xE9\r\n");
  wchar_t wide[32];
  // The wide read turns that byte back into the character. It returns 4, the length of the text
  // without its terminator.
  EXPECT_EQ(GetPrivateProfileStringW(L"OTHER", L"K", L"", wide, 32, path), 4u);
  EXPECT_EQ(std::wstring(wide), L"caf\u00e9");
  EXPECT_EQ(ReadA("setting", "language", "C:\\ProgramData\\Corvane\\conf.ini"), "lan_cn");
  // An empty section name is refused.
  EXPECT_FALSE(WritePrivateProfileStringW(L"", L"k", L"v", path));
}

// conf.ini is replaced whole or not at all: a write that runs out of room (here the file-size limit
// of the process, which fails writes as a full disk does) or meets a held file leaves the old file
// as it was, and no temporary file behind.
TEST_F(PrivateProfileTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string host = DriveC() + "/cfg/conf.ini";
  const std::string old_text = "[setting]\r\nlanguage=lan_en\r\n";
  WriteHostFile(host, old_text);

  // SIGXFSZ is ignored while the limit is lowered, so passing the limit makes the write call fail
  // instead of killing the test process. The previous handler is put back afterwards.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  // 64 bytes is more than the 28-byte old file but too little for a 200-character value, so the
  // new file cannot be finished.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written =
      WritePrivateProfileStringW(L"setting", L"language", std::wstring(200, L'x'), L"C:\\cfg\\conf.ini");
  // The limit and the handler are restored before the checks, so a failing check cannot leave them
  // in force for later tests.
  setrlimit(RLIMIT_FSIZE, &limit);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadHostFile(host), old_text);

  File holder;
  // Opening with no sharing holds the file, so the write cannot replace it until Close.
  ASSERT_TRUE(holder.Open(L"C:\\cfg\\conf.ini", FileAccess::kRead, FileShare::kNone,
                          CreateDisposition::kOpenExisting));
  EXPECT_FALSE(WritePrivateProfileStringW(L"setting", L"language", L"lan_jp", L"C:\\cfg\\conf.ini"));
  holder.Close();
  EXPECT_EQ(ReadHostFile(host), old_text);

  // Only conf.ini may be left in the folder; a temporary file from either failed write would show
  // up here.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DriveC() + "/cfg"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"conf.ini"});
}

// Two processes that write different keys at the same time both keep theirs: each write reads,
// changes and replaces the file under a lock that holds across processes.
TEST_F(PrivateProfileTest, WritersInTwoProcessesLoseNoKey) {
  constexpr int kKeys = 40;
  // After fork, the parent and the child run the same loop, each writing 40 keys with its own
  // prefix into one file. Without a lock across processes, one writer's replacement could drop
  // keys the other had just added.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  const std::string who = child == 0 ? "child" : "parent";
  bool all_written = true;
  for (int i = 0; i < kKeys; ++i)
    all_written &= WritePrivateProfileStringA("s", who + std::to_string(i), "1", "C:\\shared.ini");
  if (child == 0)
    _exit(all_written ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(all_written);
  // All 80 keys must be present once both writers are done.
  for (const char* name : {"child", "parent"}) {
    for (int i = 0; i < kKeys; ++i)
      EXPECT_EQ(ReadA("s", (name + std::to_string(i)).c_str(), "C:\\shared.ini"), "1") << name << i;
  }
}

TEST_F(PrivateProfileTest, KeepsTheFilesOwnLineEndingsAndComments) {
  // The file uses bare LF endings, a '#' comment line and a blank line between sections.
  WriteHostFile(DriveC() + "/a.ini", "# note\n[s]\nk=1\n\n[t]\nx=2\n");
  ASSERT_TRUE(WritePrivateProfileStringA("s", "new", "3", "C:\\a.ini"));
  // The new key goes right after the last key of [s], before the blank line, and is written with
  // LF like the rest of the file.
  EXPECT_EQ(ReadHostFile(DriveC() + "/a.ini"), "# note\n[s]\nk=1\nnew=3\n\n[t]\nx=2\n");
}

TEST_F(PrivateProfileTest, NameWithoutFolderLiesInTheWindowsFolder) {
  // A name with no folder resolves into C:\Windows, both for writing and for reading.
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", "win.ini"));
  EXPECT_TRUE(HostExists(DriveC() + "/Windows/win.ini"));
  EXPECT_EQ(ReadA("s", "k", "win.ini"), "v");
}

TEST_F(PrivateProfileTest, ReadsUtf16Files) {
  const std::wstring text = L"[s]\r\nk=\u4e2d\u6587\r\n";
  // Builds a UTF-16LE file: the byte-order mark FF FE, then each code unit low byte first.
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    // Only the low 16 bits of each wchar_t are written, which is enough for these characters.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  WriteHostFile(DriveC() + "/u.ini", bytes);
  wchar_t wide[16];
  // The count is 2, one for each character read.
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", wide, 16, L"C:\\u.ini"), 2u);
  EXPECT_EQ(std::wstring(wide), L"\u4e2d\u6587");
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"j", L"\u00e9", L"C:\\u.ini"));
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"j", L"", wide, 16, L"C:\\u.ini"), 1u);
  // After the write the file still starts with the byte-order mark, so the write kept the file's
  // UTF-16 encoding.
  EXPECT_EQ(ReadHostFile(DriveC() + "/u.ini").substr(0, 2), "\xFF\xFE");
}

}  // namespace
}  // namespace platform
