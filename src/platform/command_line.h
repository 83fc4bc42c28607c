// Windows command lines: one string that the program splits itself. The stand-in splits it with
// the rules Windows programs use, so that a command line means here what it means there:
//  - The program name (first word) ends at the first blank, or, when it starts with a double quote,
//    at the next double quote; backslashes are plain characters in it.
//  - Arguments are separated by blanks and tabs outside double quotes. Quotes group words and are
//    removed. 2n backslashes before a quote give n backslashes and the quote groups; 2n+1
//    backslashes give n backslashes and a literal quote; other backslashes are literal. Inside
//    quotes, "" gives a literal quote (the rule of the C runtime since 2008).
//
// Thread: any. No state.
#ifndef PLATFORM_COMMAND_LINE_H_
#define PLATFORM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// All words, the program name first. An empty or blank line gives no words.
std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

// The words of an argument text (the part of a command line after the program name).
std::vector<std::wstring> SplitArguments(std::wstring_view arguments);

// Quotes one argument so that SplitArguments gives it back unchanged.
std::wstring QuoteArgument(std::wstring_view argument);

}  // namespace platform

#endif  // PLATFORM_COMMAND_LINE_H_
