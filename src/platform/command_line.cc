/*
 * Splits command lines into words and quotes single arguments back. SplitCommandLine cuts off the
 * program name by its own rule and hands the rest to SplitArguments. QuoteArgument produces text
 * that SplitArguments turns back into the same word.
 */
#include "platform/command_line.h"

namespace platform {
namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> SplitArguments(std::wstring_view line) {
  std::vector<std::wstring> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    if (i >= line.size())
      break;
    std::wstring arg;
    bool in_quotes = false;
    size_t backslashes = 0;
    for (; i < line.size(); ++i) {
      const wchar_t c = line[i];
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      if (c == L'"') {
        // Only backslashes directly before a quote are halved. With three, one backslash and a
        // literal quote result, so a\\\"b gives a\"b. With four, two backslashes result and the
        // quote toggles quoting.
        arg.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          arg.push_back(L'"');
        } else if (in_quotes && i + 1 < line.size() && line[i + 1] == L'"') {
          arg.push_back(L'"');
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        backslashes = 0;
        continue;
      }
      arg.append(backslashes, L'\\');
      backslashes = 0;
      if (IsBlank(c) && !in_quotes)
        break;
      arg.push_back(c);
    }
    arg.append(backslashes, L'\\');
    // An argument made only of quotes, such as "", is still pushed, as an empty word.
    args.push_back(std::move(arg));
  }
  return args;
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i]))
    ++i;
  if (i >= line.size())
    return {};
  std::wstring program;
  if (line[i] == L'"') {
    const size_t close = line.find(L'"', i + 1);
    const size_t end = close == std::wstring_view::npos ? line.size() : close;
    program = std::wstring(line.substr(i + 1, end - i - 1));
    // An unclosed quote takes the rest of the line as the program name. Text right after the
    // closing quote, as in "prog"x, becomes the first argument.
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end]))
      ++end;
    program = std::wstring(line.substr(i, end - i));
    i = end;
  }
  std::vector<std::wstring> words{program};
  for (std::wstring& a : SplitArguments(line.substr(i)))
    words.push_back(std::move(a));
  return words;
}

std::wstring QuoteArgument(std::wstring_view argument) {
  // An empty argument is quoted too, as "", so it is not lost between blanks.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

}  // namespace platform
