// CConfigFile: reads and writes single keys of INI files (conf.ini, the prompt tables) with the
// machine's private-profile functions. A process-wide object without state, made on first use.
//
//   std::string lan = app::CConfigFile::Get().Read("setting", "language", data_dir + L"\\conf.ini");
//
// Thread: any.
#ifndef APP_CONFIG_FILE_H_
#define APP_CONFIG_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

class CConfigFile {
 public:
  // The read buffer's size: a value keeps at most 399 bytes, cut wherever that falls.
  static constexpr size_t kReadBufferSize = 400;

  static CConfigFile& Get();

  // The value of `key` in `section` (bytes as the file holds them), or empty when the file,
  // section or key is missing. `path` is converted to the ANSI code page for the narrow API.
  std::string Read(std::string_view section, std::string_view key, std::wstring_view path) const;

  // Writes the key. A missing file is created first, its folder with every missing level. A file
  // that cannot be written loses the value without a report: conf.ini only remembers conveniences.
  void Write(std::wstring_view section,
             std::wstring_view key,
             std::wstring_view value,
             std::wstring_view path) const;
};

}  // namespace app

#endif  // APP_CONFIG_FILE_H_
