#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct SplitCase {
  const wchar_t* line;
  std::vector<std::wstring> words;
};

TEST(CommandLineTest, SplitsWithWindowsRules) {
  const SplitCase cases[] = {
      {L"", {}},
      {L"   ", {}},
      {L"a.exe", {L"a.exe"}},
      {L"a.exe b c", {L"a.exe", L"b", L"c"}},
      {L"  a.exe\t b   c  ", {L"a.exe", L"b", L"c"}},
      // The program name in quotes keeps its blanks, including the trailing one of the 7-Zip line.
      {L"\"C:\\data\\7za.exe \" x -y \"C:\\p k.7z\" -o\"C:\\Program Files\\Corvane\" -r",
       {L"C:\\data\\7za.exe ", L"x", L"-y", L"C:\\p k.7z", L"-oC:\\Program Files\\Corvane", L"-r"}},
      {L"\"C:\\e\\engine7.exe \" -silent -installpath:\"C:\\Program Files\\Kova\"",
       {L"C:\\e\\engine7.exe ", L"-silent", L"-installpath:C:\\Program Files\\Kova"}},
      // Backslashes in the program name are plain characters, even before a quote.
      {L"\"C:\\x\\\" y", {L"C:\\x\\", L"y"}},
      // Backslash rules of the arguments.
      {L"p a\\\\b", {L"p", L"a\\\\b"}},
      {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}},
      {L"p a\\\"b", {L"p", L"a\"b"}},
      {L"p a\\\\\\\"b", {L"p", L"a\\\"b"}},
      {L"p \"a\\b c\\\\\"", {L"p", L"a\\b c\\"}},
      // Quotes group words and may sit inside a word; an empty pair is an empty argument.
      {L"p \"\" x", {L"p", L"", L"x"}},
      {L"p a\"b c\"d", {L"p", L"ab cd"}},
      {L"p \"a \"\"quoted\"\" word\"", {L"p", L"a \"quoted\" word"}},
      {L"p \"unterminated arg", {L"p", L"unterminated arg"}},
      {L"\"unterminated program", {L"unterminated program"}},
      {L"p -c q -p 4242", {L"p", L"-c", L"q", L"-p", L"4242"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line: " << testing::PrintToString(std::wstring(c.line)));
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

TEST(CommandLineTest, QuotedArgumentsSplitBackUnchanged) {
  const std::wstring args[] = {L"plain",      L"two words",           L"",        L"ends\\",
                               L"say \"hi\"", L"C:\\Program Files\\", L"a\\\\\"b"};
  for (const std::wstring& a : args) {
    SCOPED_TRACE(testing::PrintToString(a));
    EXPECT_EQ(SplitArguments(QuoteArgument(a)), std::vector<std::wstring>{a});
  }
}

}  // namespace
}  // namespace platform
