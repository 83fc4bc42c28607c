/*
 * Converts between registry roots, value types and their names, and builds and reads the byte
 * forms of string and DWORD data. Strings are UTF-16LE with a two-byte terminator and DWORDs are
 * four little-endian bytes, the layouts that FormatRegistryData reverses for display.
 */
#include "platform/registry_value.h"

#include <cwchar>

#include "platform/internal/utf16le_codec.h"
#include "platform/text_encoding.h"

namespace platform {

const wchar_t* RegistryRootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return L"HKEY_CLASSES_ROOT";
    case RegistryRoot::kCurrentUser:
      return L"HKEY_CURRENT_USER";
    case RegistryRoot::kLocalMachine:
      return L"HKEY_LOCAL_MACHINE";
  }
  // Reached only for a number outside the enumerators, such as a root read back from stored data.
  return L"HKEY_UNKNOWN";
}

// Returns nothing for an unknown name, and also for an empty one.
std::optional<RegistryRoot> ParseRegistryRoot(std::wstring_view name) {
  struct Alias {
    const wchar_t* text;
    RegistryRoot root;
  };
  static constexpr Alias kAliases[] = {
      {L"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine}, {L"HKLM", RegistryRoot::kLocalMachine},
      {L"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},   {L"HKCU", RegistryRoot::kCurrentUser},
      {L"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},   {L"HKCR", RegistryRoot::kClassesRoot},
  };
  for (const Alias& alias : kAliases) {
    if (EqualsIgnoringCase(name, alias.text))
      return alias.root;
  }
  return std::nullopt;
}

std::vector<uint8_t> RegistryStringData(std::wstring_view text) {
  std::vector<uint8_t> data;
  // Example: "abc" gives 61 00 62 00 63 00 00 00, eight bytes, the terminator included.
  data.reserve((text.size() + 1) * 2);
  internal::AppendUtf16Le(text, &data);
  data.push_back(0);
  data.push_back(0);
  return data;
}

std::wstring RegistryStringFromData(const std::vector<uint8_t>& data) {
  // Only whole two-byte units are decoded, so an odd trailing byte is dropped, and the text ends
  // at the first zero unit.
  return internal::DecodeUtf16Le(data.data(), data.size() / 2, /*stop_at_nul=*/true);
}

// Example: 0x12345678 gives 78 56 34 12.
std::vector<uint8_t> RegistryDwordData(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

const wchar_t* RegistryTypeName(RegistryValueType type) {
  switch (type) {
    case RegistryValueType::kNone:
      return L"REG_NONE";
    case RegistryValueType::kString:
      return L"REG_SZ";
    case RegistryValueType::kExpandString:
      return L"REG_EXPAND_SZ";
    case RegistryValueType::kBinary:
      return L"REG_BINARY";
    case RegistryValueType::kDword:
      return L"REG_DWORD";
    case RegistryValueType::kMultiString:
      return L"REG_MULTI_SZ";
    case RegistryValueType::kQword:
      return L"REG_QWORD";
  }
  return L"REG_UNKNOWN";
}

std::wstring FormatRegistryData(const RegistryValue& value) {
  switch (value.type) {
    case RegistryValueType::kString:
    case RegistryValueType::kExpandString:
      return RegistryStringFromData(value.data);
    case RegistryValueType::kDword:
      if (value.data.size() == 4) {
        wchar_t text[16];
        // The top byte is widened first, because shifting an int holding 0x80 or more left by 24
        // would overflow.
        const uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                           (static_cast<uint32_t>(value.data[3]) << 24);
        // "0x" plus eight digits plus the terminator need 11 of the 16 units.
        std::swprintf(text, 16, L"0x%08x", v);
        return text;
      }
      // A DWORD whose data is not exactly four bytes is shown as hex bytes, like any other type.
      break;
    default:
      break;
  }
  // Example: data {0x0A, 0xFF} prints as "0AFF"; empty data prints as an empty string.
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring hex;
  for (const uint8_t b : value.data) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

}  // namespace platform
