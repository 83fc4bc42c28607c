// The vocabulary of the machine's registry: its roots, value types, access rights, the error
// numbers its functions return, and the byte forms of string and number values.
//
// The registry keeps value data as bytes with a type, exactly as Windows does: a REG_SZ value is
// UTF-16LE text whose terminating zero is part of the data (so "abc" is 8 bytes), a REG_DWORD is
// four little-endian bytes. Readers get back the bytes that were written, whatever their type.
//
// Thread: any. No state.
#ifndef PLATFORM_REGISTRY_VALUE_H_
#define PLATFORM_REGISTRY_VALUE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The three roots of the machine's registry. The numbers are stored in the registry database.
enum class RegistryRoot : uint32_t {
  kClassesRoot = 0,   // HKEY_CLASSES_ROOT
  kCurrentUser = 1,   // HKEY_CURRENT_USER
  kLocalMachine = 2,  // HKEY_LOCAL_MACHINE
};

// Value types with their Windows numbers (REG_SZ, ...). Other numbers are kept as given.
enum class RegistryValueType : uint32_t {
  kNone = 0,
  kString = 1,        // REG_SZ
  kExpandString = 2,  // REG_EXPAND_SZ
  kBinary = 3,        // REG_BINARY
  kDword = 4,         // REG_DWORD (little-endian)
  kMultiString = 7,   // REG_MULTI_SZ
  kQword = 11,        // REG_QWORD
};

// What a key handle may do: KEY_READ, KEY_WRITE or KEY_ALL_ACCESS. (The 64-bit view flag that
// Windows callers add has no meaning here: the machine has a single view.)
enum class RegistryAccess { kRead, kWrite, kAllAccess };

// Error numbers of the registry functions, as Windows reports them.
inline constexpr uint32_t kRegistrySuccess = 0;
inline constexpr uint32_t kRegistryNotFound = 2;       // ERROR_FILE_NOT_FOUND: no such key/value.
inline constexpr uint32_t kRegistryAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr uint32_t kRegistryInvalidHandle = 6;  // ERROR_INVALID_HANDLE: key not open.
inline constexpr uint32_t kRegistryInvalidData = 13;   // ERROR_INVALID_DATA
inline constexpr uint32_t kRegistryInvalidParameter = 87;
inline constexpr uint32_t kRegistryMoreData = 234;     // ERROR_MORE_DATA: buffer too small.
inline constexpr uint32_t kRegistryCorrupt = 1015;     // ERROR_REGISTRY_CORRUPT
inline constexpr uint32_t kRegistryIoFailed = 1016;    // ERROR_REGISTRY_IO_FAILED (also: locked)
inline constexpr uint32_t kRegistryKeyDeleted = 1018;  // ERROR_KEY_DELETED
inline constexpr uint32_t kRegistryUnsupportedType = 1630;

// Longest key name (one level) and value name, in characters.
inline constexpr size_t kMaxRegistryKeyNameLength = 255;
inline constexpr size_t kMaxRegistryValueNameLength = 16383;

struct RegistryValue {
  std::wstring name;  // As first written (case preserved); empty for the key's default value.
  RegistryValueType type = RegistryValueType::kNone;
  std::vector<uint8_t> data;
};

// "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT".
const wchar_t* RegistryRootName(RegistryRoot root);
// Accepts the long names and HKLM, HKCU, HKCR, without regard to case.
std::optional<RegistryRoot> ParseRegistryRoot(std::wstring_view name);

// REG_SZ data for `text`: UTF-16LE with the terminating zero, (characters + 1) x 2 bytes.
std::vector<uint8_t> RegistryStringData(std::wstring_view text);
// The text of REG_SZ / REG_EXPAND_SZ data: the characters before the first zero unit (an odd last
// byte is ignored).
std::wstring RegistryStringFromData(const std::vector<uint8_t>& data);
std::vector<uint8_t> RegistryDwordData(uint32_t value);

// Readable form of a value's data, as the machine tool prints it: text for strings, "0x%08x" for
// numbers, hexadecimal bytes for everything else.
std::wstring FormatRegistryData(const RegistryValue& value);
const wchar_t* RegistryTypeName(RegistryValueType type);

}  // namespace platform

#endif  // PLATFORM_REGISTRY_VALUE_H_
