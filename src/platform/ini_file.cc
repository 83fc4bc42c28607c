/*
 * Parses INI text into a vector of Line records, one per input line. Each record keeps its raw
 * text, so Serialize writes untouched lines back exactly. Lookups go through FindSection, which
 * gives the index range of the first matching section, and Get, Entries, Set and the removals all
 * scan inside that range. Edits rebuild the raw text only of lines they add or replace.
 */
#include "platform/ini_file.h"

#include "platform/text_encoding.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";

// Removes spaces and tabs only; all-blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  const size_t begin = s.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos)
    return {};
  const size_t end = s.find_last_not_of(kBlanks);
  return s.substr(begin, end - begin + 1);
}

// Strips one pair of double quotes, and only when both ends have one; a lone '"' stays.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // CRLF is chosen when any "\r\n" occurs or when there is no newline at all, so one-line and
  // empty text get "\r\n". Only text with bare "\n" and no CRLF gets "\n".
  ini.line_ending_ = text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos
                         ? "\r\n"
                         : "\n";
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    // A final "\n" moves pos to text.size() and ends the loop, so "a\n" gives one line, not a
    // trailing empty one.
    pos = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r')
      raw.remove_suffix(1);

    // Every line, bad ones included, stays in lines_; bad lines keep kind kOther, which lookups
    // ignore and Serialize keeps.
    Line line{Kind::kOther, std::string(raw), {}, {}};
    const std::string_view body = Trim(raw);
    if (body.empty() || body.front() == ';' || body.front() == '#') {
      // Blank line or comment.
    } else if (body.front() == '[') {
      // Text after the first "]" is ignored, so "[a] x" names section "a".
      const size_t close = body.find(']');
      if (close == std::string_view::npos) {
        ini.bad_lines_.push_back({number, std::string(raw)});
      } else {
        line.kind = Kind::kSection;
        line.name = std::string(Trim(body.substr(1, close - 1)));
      }
    } else {
      const size_t eq = body.find('=');
      // A key needs a non-blank name before the first "=", so "=x" and "abc" are bad lines. Later
      // "=" characters belong to the value.
      if (eq == std::string_view::npos || Trim(body.substr(0, eq)).empty()) {
        ini.bad_lines_.push_back({number, std::string(raw)});
      } else {
        line.kind = Kind::kKey;
        line.name = std::string(Trim(body.substr(0, eq)));
        line.value = Unquote(Trim(body.substr(eq + 1)));
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

std::optional<std::pair<size_t, size_t>> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kSection || !EqualsIgnoringAsciiCase(lines_[i].name, section))
      continue;
    // A section runs up to the next header of any name, so keys in a later section of the same
    // name are never seen.
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::kSection)
      ++end;
    return std::make_pair(i, end);
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range)
    return std::nullopt;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualsIgnoringAsciiCase(lines_[i].name, key))
      return lines_[i].value;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniFile::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const auto range = FindSection(section);
  if (!range)
    return entries;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::kKey)
      entries.emplace_back(lines_[i].name, lines_[i].value);
  }
  return entries;
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::kSection)
      continue;
    bool seen = false;
    // Names are compared without case, and the first spelling is kept.
    for (const std::string& n : names)
      seen = seen || EqualsIgnoringAsciiCase(n, line.name);
    if (!seen)
      names.push_back(line.name);
  }
  return names;
}

bool IniFile::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // The raw text is written as key=value with no quoting added. The stored value is trimmed and
  // unquoted the way Parse would read it.
  Line key_line{Kind::kKey, std::string(key) + "=" + std::string(value), std::string(key),
                Unquote(Trim(value))};
  const auto range = FindSection(section);
  if (!range) {
    // A missing section gets its header and key appended at the end of the document.
    lines_.push_back({Kind::kSection, "[" + std::string(section) + "]", std::string(section), {}});
    lines_.push_back(std::move(key_line));
    return;
  }
  // Starts right after the header, so a section with no non-blank lines gets its new key first.
  // For "[s]", "a=1", "", the key lands before the blank line.
  size_t insert_at = range->first + 1;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualsIgnoringAsciiCase(lines_[i].name, key)) {
      key_line.name = lines_[i].name;  // Keep the spelling the file already uses.
      key_line.raw = key_line.name + "=" + std::string(value);
      lines_[i] = std::move(key_line);
      // Only the first matching key is replaced.
      return;
    }
    // New keys go after the section's last non-blank line, so blank separators stay at the end.
    if (!Trim(lines_[i].raw).empty())
      insert_at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(key_line));
}

void IniFile::RemoveKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range)
    return;
  for (size_t i = range->first + 1; i < range->second; ++i) {
    if (lines_[i].kind == Kind::kKey && EqualsIgnoringAsciiCase(lines_[i].name, key)) {
      // Only the first key of that name is removed; duplicates remain.
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void IniFile::RemoveSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range)
    return;
  // Removes the header and every line up to the next header, comments and blank lines included.
  // Later sections of the same name remain.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Line& line : lines_) {
    // Every line, the last included, is followed by the line ending, so text without a final
    // newline gains one.
    out += line.raw;
    out += line_ending_;
  }
  return out;
}

}  // namespace platform
