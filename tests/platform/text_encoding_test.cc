/*
 * Tests conversions between wide strings and code-page bytes. It covers round trips for several
 * code pages, '?' for characters a code page lacks, dropping byte order marks and broken sequences
 * when decoding, UTF-16 unit counts, case-insensitive comparison, and an ANSI code page taken from
 * the machine's machine.ini.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include "platform/machine_root_fixture.h"

namespace platform {
namespace {

// Holds the same text as a wide string and as bytes in code_page; both directions are checked, so
// each row must convert without loss.
struct CodePageCase {
  const char* name;
  unsigned code_page;
  std::wstring wide;
  std::string bytes;
};

TEST(TextEncodingTest, CodePageRoundTrips) {
  const CodePageCase cases[] = {
      {"ascii in 1252", 1252, L"Corvane 1.0", "Corvane 1.0"},
      {"accents and euro in 1252", 1252, L"Caf\u00e9 \u20ac", "Caf\xE9 \x80"},
      {"chinese in 936", 936, L"\u4e2d\u6587\u5b89\u88c5", "\xD6\xD0\xCE\xC4\xB0\xB2\xD7\xB0"},
      {"full-width comma in 936", 936, L"memsize:1\uff0ccpu",
       "memsize:1\xA3\xAC"
       "cpu"},
      {"mixed in 65001", 65001, L"a\u00e9\u4e2d\U0001F600", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WideToCodePage(c.wide, c.code_page), c.bytes);
    // Decoding must give back exactly the wide text, so a lossy mapping in either direction fails
    // the row.
    EXPECT_EQ(CodePageToWide(c.bytes, c.code_page), c.wide);
  }
}

TEST(TextEncodingTest, MissingCharactersBecomeQuestionMarks) {
  EXPECT_EQ(WideToCodePage(L"a\u4e2db", 1252), "a?b");
  EXPECT_EQ(WideToCodePage(L"\u0e01\u0e02", 936), "??");  // Thai is not in GBK.
  // A character outside the Basic Multilingual Plane becomes a single '?', not one per UTF-16
  // unit.
  EXPECT_EQ(WideToCodePage(L"x\U0001F600y", 1252), "x?y");
  // A lone UTF-16 surrogate has no character at all.
  EXPECT_EQ(WideToUtf8(std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
  // A surrogate pair is one character.
  const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x98\x80");
}

TEST(TextEncodingTest, DecodingDropsByteOrderMarkAndBrokenSequences) {
  EXPECT_EQ(Utf8ToWide("\xEF\xBB\xBF[INFO]"), L"[INFO]");
  // Code page 1200 here reads two-byte little-endian units, as the bytes h\0i\0 giving "hi" show;
  // the leading FF FE mark is dropped.
  EXPECT_EQ(CodePageToWide(std::string("\xFF\xFEh\0i\0", 6), 1200), L"hi");
  // A value cut inside a three-byte sequence: the incomplete tail is dropped.
  EXPECT_EQ(Utf8ToWide("ab\xE4\xB8"), L"ab");
  // A stray continuation byte between valid characters is dropped without a substitute, and the
  // characters around it survive.
  EXPECT_EQ(Utf8ToWide("a\x80"
                       "b"),
            L"ab");
  // Invalid GBK lead byte at the end.
  EXPECT_EQ(CodePageToWide("ok\x81", 936), L"ok");
  EXPECT_EQ(Utf8ToWide(""), L"");
  // An unknown code page gives an empty result rather than passing the bytes through.
  EXPECT_EQ(CodePageToWide("abc", 12345), L"");  // Unknown code page.
}

TEST(TextEncodingTest, Utf16LengthCountsSurrogatePairs) {
  EXPECT_EQ(Utf16Length(L""), 0u);
  EXPECT_EQ(Utf16Length(L"C:\\a"), 4u);
  // "a" plus one surrogate pair counts as 1 + 2 = 3 units, not 2 characters.
  EXPECT_EQ(Utf16Length(L"a\U0001F600"), 3u);
}

TEST(TextEncodingTest, CaseInsensitiveNames) {
  EXPECT_TRUE(EqualsIgnoringCase(L"Program Files", L"PROGRAM FILES"));
  EXPECT_TRUE(EqualsIgnoringCase(L"\u00e9t\u00e9", L"\u00c9T\u00c9"));
  // Case folding goes beyond ASCII: accented Latin letters and Cyrillic letters compare equal to
  // their capitals.
  EXPECT_TRUE(EqualsIgnoringCase(L"\u0436", L"\u0416"));
  EXPECT_FALSE(EqualsIgnoringCase(L"abc", L"abd"));
  // A shorter string is unequal even when it is a prefix of the longer one.
  EXPECT_FALSE(EqualsIgnoringCase(L"abc", L"ab"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("FreeDisk1", "FREEDISK1"));
}

class AnsiCodePageTest : public MachineRootFixture {};

TEST_F(AnsiCodePageTest, AnsiFollowsTheMachine) {
  // A fresh machine root from the fixture gives 1252; the write to machine.ini below is picked up
  // by the next call.
  EXPECT_EQ(AnsiCodePage(), 1252u);
  EXPECT_EQ(WideToAnsi(L"\u00e9"), "\xE9");
  WriteMachineIni("[system]\nansi_code_page = 936\n");
  EXPECT_EQ(AnsiCodePage(), 936u);
  EXPECT_EQ(WideToAnsi(L"\u4e2d\u6587"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4"), L"\u4e2d\u6587");
}

}  // namespace
}  // namespace platform
