// The installer's registry operations: a string value read into a fixed buffer, written, and
// deleted. Keys are named below a root ("SOFTWARE\Wow6432Node\Corvane\SetupInfo"); the key handle
// is closed on every path. (Windows callers open keys in the 64-bit view; this machine has one view
// and callers name "Wow6432Node" themselves.)
//
// Thread: any. No state.
#ifndef SYSUTIL_REGISTRY_OPERATIONS_H_
#define SYSUTIL_REGISTRY_OPERATIONS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry_value.h"

namespace sysutil {

// The read buffer: 2,048 bytes, so a value of up to 1,023 characters and its terminator fits and
// one of 1,024 characters or more does not.
inline constexpr size_t kRegReadBufferBytes = 2048;

// Opens the key for reading and reads the value into a zeroed buffer of kRegReadBufferBytes;
// `text` gets the characters before the first zero. False when the key cannot be opened or the read
// fails (a value that does not fit fails); `text` is then left alone.
bool RegReadString(platform::RegistryRoot root,
                   std::wstring_view key,
                   std::wstring_view value,
                   std::wstring* text);

// Creates or opens the key (all access) and writes the text as REG_SZ of (characters + 1) x 2
// bytes. False on failure.
bool RegWriteString(platform::RegistryRoot root,
                    std::wstring_view key,
                    std::wstring_view value,
                    std::wstring_view text);

// Opens the key for writing and deletes the value. True when the key could be opened, whatever the
// deletion itself gave.
bool RegDeleteValue(platform::RegistryRoot root, std::wstring_view key, std::wstring_view value);

}  // namespace sysutil

#endif  // SYSUTIL_REGISTRY_OPERATIONS_H_
