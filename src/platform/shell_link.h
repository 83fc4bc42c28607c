// Shortcut files (.lnk) in the published Shell Link binary format, written and read by us: the
// stand-in for the shell link object (IShellLinkW saved and loaded through IPersistFile).
//
// What a link holds here: the target as a Windows path (kept in the link's LinkInfo structure as
// the local base path, in ANSI and UTF-16 forms, with the volume's drive type), the arguments, the
// working folder, a description, a relative path, an icon location with its index and the show
// command (SW_SHOWNORMAL 1 unless set; other numbers such as SW_SHOW 5 are stored as given).
// Reading also understands links made by Windows: it skips an item-id list, reads the target from
// LinkInfo or, without one, from an environment-variable data block, and reads ANSI strings.
//
// Bad files never crash the reader: a truncated file, a wrong header, sizes that point outside the
// file or counts that do not add up give false with a one-line reason in error().
//
// Thread: an object is used by one thread at a time.
#ifndef PLATFORM_SHELL_LINK_H_
#define PLATFORM_SHELL_LINK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Show commands of a link (ShowWindow numbers).
inline constexpr uint32_t kShowNormal = 1;
inline constexpr uint32_t kShow = 5;

class ShellLink {
 public:
  // The largest file Load accepts; real links are a few kilobytes.
  static constexpr size_t kMaxFileSize = 1 << 20;

  ShellLink() = default;

  const std::wstring& target_path() const { return target_path_; }
  void set_target_path(std::wstring path) { target_path_ = std::move(path); }
  const std::wstring& arguments() const { return arguments_; }
  void set_arguments(std::wstring arguments) { arguments_ = std::move(arguments); }
  const std::wstring& working_directory() const { return working_directory_; }
  void set_working_directory(std::wstring folder) { working_directory_ = std::move(folder); }
  const std::wstring& description() const { return description_; }
  void set_description(std::wstring text) { description_ = std::move(text); }
  const std::wstring& relative_path() const { return relative_path_; }
  void set_relative_path(std::wstring path) { relative_path_ = std::move(path); }
  const std::wstring& icon_location() const { return icon_location_; }
  int32_t icon_index() const { return icon_index_; }
  void set_icon_location(std::wstring path, int32_t index) {
    icon_location_ = std::move(path);
    icon_index_ = index;
  }
  uint32_t show_command() const { return show_command_; }
  void set_show_command(uint32_t command) { show_command_ = command; }

  // Writes the link to `link_path` (a Windows path), replacing an existing file. False with the
  // thread's last error set and a reason in error() when the file cannot be written, or when a
  // text is longer than the format's 16-bit count (65535 UTF-16 units; nothing is written then).
  [[nodiscard]] bool Save(std::wstring_view link_path);
  // Reads the link at `link_path`. On failure the properties are left as they were.
  [[nodiscard]] bool Load(std::wstring_view link_path);

  // The file's bytes (empty when a text does not fit the format), and reading them back (what Save
  // and Load do around the file itself).
  std::vector<uint8_t> Serialize() const;
  [[nodiscard]] bool Parse(const uint8_t* data, size_t size);

  // Why the last Save, Load or Parse failed.
  const std::string& error() const { return error_; }

 private:
  // Whether every text fits its 16-bit count; otherwise the reason.
  bool Fits(std::string* reason) const;

  std::wstring target_path_;
  std::wstring arguments_;
  std::wstring working_directory_;
  std::wstring description_;
  std::wstring relative_path_;
  std::wstring icon_location_;
  int32_t icon_index_ = 0;
  uint32_t show_command_ = kShowNormal;
  std::string error_;
};

}  // namespace platform

#endif  // PLATFORM_SHELL_LINK_H_
