// The installer's command-line options. Each argument is tested against the options in table order;
// the first option whose text occurs anywhere in the argument decides (case-sensitive), except that
// "-unExternalTamber:" lets testing go on with "-installpath:" for the same argument. The value is
// the argument's text past the option's length, counted from the argument's first character, so
// options are written at the start with the value glued on: -installpath:D:\Games\Corvane.
// Arguments that match nothing are ignored; when an option occurs twice, the last one wins.
//
//   "-fileurl:"            file_url_mode = true (value ignored)
//   "-debug"               debug = true
//   "-lan:<code>"          language_code = code (replaces the built-in setting)
//   "-unExternalTamber:"   official_site = false (value ignored), then "-installpath:" is tested
//   "-installpath:<dir>"   install_path_arg = dir
//   "-url:<address>"       package_url
//   "-size:<bytes>"        package_size (decimal text)
//   "-md5:<text>"          package_md5
//   "-sha256:<text>"       package_sha256
//   "-auto"                auto_install = true, run_mode = "upgrade"
//
// Thread: UI thread, during start-up.
#ifndef APP_COMMAND_LINE_H_
#define APP_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "app/run_settings.h"

namespace app {

// A value keeps at most this many UTF-16 units (its buffer holds 2085 with the terminator); a
// longer value is cut there, never inside a surrogate pair.
inline constexpr size_t kMaxOptionValueUnits = 2084;

// Applies `arguments` (without the program path) to `settings`.
void ApplyCommandLine(const std::vector<std::wstring>& arguments, RunSettings* settings);

}  // namespace app

#endif  // APP_COMMAND_LINE_H_
