// An INI document held in memory: "[section]" lines, "key=value" lines, comments and blank lines,
// kept in their order so that a rewrite changes only the lines it must. Section and key names are
// compared without regard to ASCII case. Values are the text after the first "=", with surrounding
// blanks removed and, when the value is enclosed in double quotes, the quotes removed.
//
// This is the parser behind machine.ini and the private-profile functions (private_profile.h). It
// works on bytes: the caller decides the encoding (ANSI code page or UTF-8).
//
// Thread: any; an IniFile object is not shared between threads.
#ifndef PLATFORM_INI_FILE_H_
#define PLATFORM_INI_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class IniFile {
 public:
  // A line that is neither a section header, a key, a comment (";" or "#") nor blank.
  struct BadLine {
    int line_number;  // 1-based.
    std::string text;
  };

  IniFile() = default;

  // Never fails: lines that cannot be read are kept as they are, ignored by the lookups and listed
  // in bad_lines().
  static IniFile Parse(std::string_view text);

  // The value of the first such key in the first section of that name.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Keys and values of the first section of that name, in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;

  // Replaces the key's value in place, or appends the key to the section, or appends the section.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void RemoveKey(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

  // The document with the line ending of the original text ("\r\n" for a new document unless
  // set_line_ending() says otherwise).
  std::string Serialize() const;
  void set_line_ending(std::string ending) { line_ending_ = std::move(ending); }

  const std::vector<BadLine>& bad_lines() const { return bad_lines_; }

 private:
  enum class Kind { kSection, kKey, kOther };
  struct Line {
    Kind kind;
    std::string raw;    // The line as written, without its line ending.
    std::string name;   // Section name or key name.
    std::string value;  // For keys: the value after unquoting.
  };

  // Index range [begin, end) of the lines of the first section of that name; nullopt if missing.
  std::optional<std::pair<size_t, size_t>> FindSection(std::string_view section) const;

  std::vector<Line> lines_;
  std::vector<BadLine> bad_lines_;
  std::string line_ending_ = "\r\n";
};

}  // namespace platform

#endif  // PLATFORM_INI_FILE_H_
