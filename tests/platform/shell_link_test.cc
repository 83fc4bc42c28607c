// Shortcut files: what we write reads back the same, the bytes follow the published layout, links
// in the other forms Windows writes are understood, and damaged files fail with a reason.
#include "platform/shell_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/machine_root_fixture.h"
#include "platform/path_translation.h"

namespace {

using platform::ShellLink;

class ShellLinkTest : public platform::MachineRootFixture {
 protected:
  static ShellLink ProductLink() {
    ShellLink link;
    link.set_target_path(L"C:\\Program Files\\Corvane\\bin\\Corvane.exe");
    link.set_arguments(L"-silent -installpath:\"C:\\Program Files\\Kova\"");
    link.set_working_directory(L"C:\\Program Files\\Corvane");
    link.set_description(L"Corvane \u4e2d\u6587");
    link.set_icon_location(L"C:\\Program Files\\Corvane\\bin\\icon.ico", 3);
    link.set_show_command(platform::kShow);
    return link;
  }

  static void ExpectSame(const ShellLink& a, const ShellLink& b) {
    EXPECT_EQ(a.target_path(), b.target_path());
    EXPECT_EQ(a.arguments(), b.arguments());
    EXPECT_EQ(a.working_directory(), b.working_directory());
    EXPECT_EQ(a.description(), b.description());
    EXPECT_EQ(a.relative_path(), b.relative_path());
    EXPECT_EQ(a.icon_location(), b.icon_location());
    EXPECT_EQ(a.icon_index(), b.icon_index());
    EXPECT_EQ(a.show_command(), b.show_command());
  }
};

TEST_F(ShellLinkTest, SavedLinkLoadsBackTheSame) {
  const std::wstring path = L"C:\\Users\\User\\Desktop\\Corvane.lnk";
  ShellLink written = ProductLink();
  ASSERT_TRUE(written.Save(path)) << written.error();
  ASSERT_TRUE(std::filesystem::exists(platform::WindowsToHostPath(path).host_path));

  ShellLink read;
  ASSERT_TRUE(read.Load(L"c:\\users\\user\\desktop\\corvane.LNK")) << read.error();
  ExpectSame(written, read);

  // Saving again replaces the file.
  written.set_arguments(L"");
  ASSERT_TRUE(written.Save(path));
  ASSERT_TRUE(read.Load(path));
  EXPECT_EQ(read.arguments(), L"");
}

TEST_F(ShellLinkTest, BytesFollowThePublishedLayout) {
  const std::vector<uint8_t> bytes = ProductLink().Serialize();
  ASSERT_GT(bytes.size(), 76u);
  auto u32 = [&](size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
  };
  EXPECT_EQ(u32(0), 0x4Cu);
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(std::memcmp(bytes.data() + 4, clsid, 16), 0);
  // HasLinkInfo, HasName, HasWorkingDir, HasArguments, HasIconLocation, IsUnicode.
  EXPECT_EQ(u32(20), 0x2u | 0x4u | 0x10u | 0x20u | 0x40u | 0x80u);
  EXPECT_EQ(u32(56), 3u);  // Icon index.
  EXPECT_EQ(u32(60), 5u);  // Show command.
  // LinkInfo follows the header: volume and local base path, base path in ANSI at its offset.
  const size_t info = 76;
  EXPECT_EQ(u32(info + 8), 1u);
  const uint32_t volume = u32(info + 12);
  EXPECT_EQ(u32(info + volume + 4), 3u);  // DRIVE_FIXED for C:.
  const char* base = reinterpret_cast<const char*>(bytes.data() + info + u32(info + 16));
  EXPECT_STREQ(base, "C:\\Program Files\\Corvane\\bin\\Corvane.exe");
  // The file ends with the terminal block.
  EXPECT_EQ(u32(bytes.size() - 4), 0u);
}

TEST_F(ShellLinkTest, TargetsWithoutADriveAndEmptyLinksRoundTrip) {
  const wchar_t* targets[] = {L"", L"\\\\server\\share\\tool.exe", L"notepad.exe"};
  for (const wchar_t* target : targets) {
    SCOPED_TRACE(testing::Message() << "target #" << std::wcslen(target));
    ShellLink link;
    link.set_target_path(target);
    const auto bytes = link.Serialize();
    ShellLink read;
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size())) << read.error();
    ExpectSame(link, read);
    // HasExpString announces the environment block exactly when one is written.
    const uint32_t flags = bytes[20] | (bytes[21] << 8) | (bytes[22] << 16) | (uint32_t{bytes[23]} << 24);
    EXPECT_EQ((flags & 0x200u) != 0, *target != L'\0');
  }
}

// A text's length is stored in 16 bits: 65535 UTF-16 units still fit, one more is refused and no
// file is written (a wrapped count would shift every later field).
TEST_F(ShellLinkTest, TextsLongerThanTheFormatsCountAreRefused) {
  const std::wstring path = L"C:\\Users\\User\\Desktop\\Long.lnk";
  ShellLink link = ProductLink();
  link.set_arguments(std::wstring(0xFFFF, L'a'));
  ASSERT_TRUE(link.Save(path)) << link.error();
  ShellLink read;
  ASSERT_TRUE(read.Load(path)) << read.error();
  EXPECT_EQ(read.arguments().size(), 0xFFFFu);

  std::filesystem::remove(platform::WindowsToHostPath(path).host_path);
  link.set_description(std::wstring(0x8000, L'\U0001F600'));  // 65536 units in surrogate pairs.
  EXPECT_FALSE(link.Save(path));
  EXPECT_NE(link.error().find("65536"), std::string::npos) << link.error();
  EXPECT_FALSE(std::filesystem::exists(platform::WindowsToHostPath(path).host_path));
  EXPECT_TRUE(link.Serialize().empty());
}

// A link in the form older tools write: an item-id list before LinkInfo, ANSI strings, a target
// split into base path and suffix.
TEST_F(ShellLinkTest, ReadsAnsiLinksWithAnItemIdList) {
  std::vector<uint8_t> b(76, 0);
  b[0] = 0x4C;
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  std::memcpy(b.data() + 4, clsid, 16);
  b[20] = 0x1 | 0x2 | 0x20;  // Item-id list, LinkInfo, arguments; not Unicode.
  b[60] = 1;
  // An item-id list of 6 bytes: one 4-byte item and the 2-byte terminator.
  for (uint8_t v : {6, 0, 4, 0, 0x1F, 0x50, 0, 0})
    b.push_back(v);
  const std::string base = "D:\\Games\\";
  const std::string suffix = "Tool.exe";
  const uint32_t header = 0x1C;
  const uint32_t volume_offset = header;
  const uint32_t base_offset = volume_offset + 0x11;
  const uint32_t suffix_offset = base_offset + static_cast<uint32_t>(base.size()) + 1;
  const uint32_t total = suffix_offset + static_cast<uint32_t>(suffix.size()) + 1;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(total);
  put(header);
  put(1);
  put(volume_offset);
  put(base_offset);
  put(0);
  put(suffix_offset);
  put(0x11);
  put(3);
  put(0x1234);
  put(0x10);
  b.push_back(0);
  b.insert(b.end(), base.begin(), base.end());
  b.push_back(0);
  b.insert(b.end(), suffix.begin(), suffix.end());
  b.push_back(0);
  const std::string args = "-x \"a b\"";
  b.push_back(static_cast<uint8_t>(args.size()));
  b.push_back(0);
  b.insert(b.end(), args.begin(), args.end());
  put(0);

  ShellLink link;
  ASSERT_TRUE(link.Parse(b.data(), b.size())) << link.error();
  EXPECT_EQ(link.target_path(), L"D:\\Games\\Tool.exe");
  EXPECT_EQ(link.arguments(), L"-x \"a b\"");
  EXPECT_EQ(link.show_command(), 1u);
}

// A LinkInfo whose Unicode base path ends in the first half of a surrogate pair and whose suffix
// starts with the second half names one character there, as the joined UTF-16 units do on Windows;
// written back, the link reads the same (a fuzzer's find).
TEST_F(ShellLinkTest, APairSplitBetweenBaseAndSuffixIsOneCharacter) {
  std::vector<uint8_t> b(76, 0);
  b[0] = 0x4C;
  const uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  std::memcpy(b.data() + 4, clsid, 16);
  b[20] = 0x2 | 0x80;  // LinkInfo, Unicode.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const std::vector<uint16_t> base = {'D', ':', '\\', 0xD83D, 0};
  const std::vector<uint16_t> suffix = {0xDE00, '.', 'e', 'x', 'e', 0};
  const uint32_t header = 0x24;
  const uint32_t volume = header;
  const uint32_t ansi = volume + 0x11;  // Empty ANSI base and suffix.
  const uint32_t base_unicode = ansi + 2;
  const uint32_t suffix_unicode = base_unicode + static_cast<uint32_t>(base.size()) * 2;
  const uint32_t total = suffix_unicode + static_cast<uint32_t>(suffix.size()) * 2;
  for (uint32_t v : {total, header, 1u, volume, ansi, 0u, ansi + 1, base_unicode, suffix_unicode})
    put(v, 4);
  for (uint32_t v : {0x11u, 3u, 0u, 0x10u})
    put(v, 4);
  put(0, 1);  // Volume label.
  put(0, 2);  // ANSI base and suffix.
  for (uint16_t unit : base)
    put(unit, 2);
  for (uint16_t unit : suffix)
    put(unit, 2);
  put(0, 4);

  ShellLink link;
  ASSERT_TRUE(link.Parse(b.data(), b.size())) << link.error();
  EXPECT_EQ(link.target_path(), std::wstring(L"D:\\") + static_cast<wchar_t>(0x1F600) + L".exe");
  const std::vector<uint8_t> bytes = link.Serialize();
  ShellLink again;
  ASSERT_TRUE(again.Parse(bytes.data(), bytes.size())) << again.error();
  ExpectSame(link, again);
}

TEST_F(ShellLinkTest, EveryTruncationFailsWithAReason) {
  const std::vector<uint8_t> bytes = ProductLink().Serialize();
  // Cutting inside the terminal block is harmless (it only ends the list); anything shorter loses
  // something the link needs.
  for (size_t size = 0; size + 4 < bytes.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    ShellLink link = ProductLink();
    link.set_arguments(L"unchanged");
    EXPECT_FALSE(link.Parse(bytes.data(), size));
    EXPECT_NE(link.error().find("truncated"), std::string::npos) << link.error();
    EXPECT_EQ(link.arguments(), L"unchanged");  // A failed read leaves the object alone.
  }
}

TEST_F(ShellLinkTest, DamagedFilesFailCleanly) {
  const std::vector<uint8_t> good = ProductLink().Serialize();
  struct Row {
    const char* name;
    size_t offset;
    uint8_t value;
    const char* reason;
  };
  const Row rows[] = {
      {"header size", 0, 0x4D, "not a shell link"},
      {"class id", 5, 0x99, "not a shell link"},
      {"LinkInfo size beyond the file", 76 + 2, 0x7F, "truncated"},
      {"LinkInfo base offset beyond LinkInfo", 76 + 28 + 1, 0x7F, "bad LinkInfo"},
      {"string length beyond the file", 0, 0, "truncated"},  // Filled in below.
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> bytes = good;
    if (std::string(row.name) == "string length beyond the file") {
      // The first string's length follows LinkInfo.
      const size_t info_size = bytes[76] | (bytes[77] << 8);
      bytes[76 + info_size + 1] = 0x7F;
    } else {
      bytes[row.offset] = row.value;
    }
    ShellLink link;
    EXPECT_FALSE(link.Parse(bytes.data(), bytes.size()));
    EXPECT_NE(link.error().find(row.reason), std::string::npos) << link.error();
  }

  // Files on disk: garbage, empty, missing.
  const std::string host = root_ + "/drive_c/garbage.lnk";
  {
    std::ofstream out(host, std::ios::binary);
    out << "this is not a link at all, just some text that happens to be long enough to matter";
  }
  ShellLink link;
  EXPECT_FALSE(link.Load(L"C:\\garbage.lnk"));
  EXPECT_NE(link.error().find("not a shell link"), std::string::npos) << link.error();
  { std::ofstream out(root_ + "/drive_c/empty.lnk", std::ios::binary); }
  EXPECT_FALSE(link.Load(L"C:\\empty.lnk"));
  EXPECT_NE(link.error().find("truncated"), std::string::npos) << link.error();
  EXPECT_FALSE(link.Load(L"C:\\missing.lnk"));
  EXPECT_NE(link.error().find("cannot open"), std::string::npos) << link.error();
  // A folder that does not exist cannot take a link.
  EXPECT_FALSE(link.Save(L"C:\\no\\such\\folder\\x.lnk"));
}

}  // namespace
