// The machine's registry from the command line:
//   reg query KEY [VALUE]     the key's values ("NAME<TAB>TYPE<TAB>DATA", "(Default)" for the unnamed
//                             one) and then its sub-keys (their full paths), or the one value
//   reg add KEY VALUE DATA    writes DATA as REG_SZ, creating the key
//   reg delete KEY [VALUE]    removes the value, or the key with everything below it
// KEY is written as in Windows: HKLM\SOFTWARE\Corvane (HKLM, HKCU, HKCR or the long root names).
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "platform/registry_key.h"
#include "platform/text_encoding.h"

namespace corvane_machine {
namespace {

// The name reg query prints for the unnamed value; ValueName maps it back to the empty name.
constexpr wchar_t kDefaultValueName[] = L"(Default)";

// Splits at the first backslash: the part before names the root, the rest is the path. "HKCU"
// alone gives an empty path (the root itself), "HKLM\\SOFTWARE\\Corvane" gives root HKLM and path
// L"SOFTWARE\\Corvane". The text is made wide first so the path keeps non-ASCII characters.
bool ParseKey(const std::string& text, platform::RegistryRoot* root, std::wstring* path, std::string* error) {
  const std::wstring wide = platform::Utf8ToWide(text);
  const size_t slash = wide.find(L'\\');
  const auto parsed = platform::ParseRegistryRoot(wide.substr(0, slash));
  if (!parsed) {
    *error = "\"" + text + "\" does not start with HKLM, HKCU or HKCR";
    return false;
  }
  *root = *parsed;
  *path = slash == std::wstring::npos ? std::wstring() : wide.substr(slash + 1);
  return true;
}

// The argument count of one operation (`usage` when it is off) and its KEY, the first argument.
bool ParseKeyArguments(const std::vector<std::string>& args,
                       size_t min_count,
                       size_t max_count,
                       const char* usage,
                       platform::RegistryRoot* root,
                       std::wstring* path,
                       std::string* error) {
  // Reg passes only the arguments after the operation word, so these counts exclude it.
  if (args.size() < min_count || args.size() > max_count) {
    *error = usage;
    return false;
  }
  return ParseKey(args[0], root, path, error);
}

// Turns a registry status code into the reason shown after "KEY: "; codes without a case show
// their number, as in "error 5".
std::string Describe(uint32_t code) {
  switch (code) {
    case platform::kRegistryNotFound:
      return "not found";
    case platform::kRegistryAccessDenied:
      return "access denied";
    case platform::kRegistryInvalidParameter:
      return "not a usable key name";
    case platform::kRegistryCorrupt:
      return "the registry database is corrupt";
    case platform::kRegistryIoFailed:
      return "the registry database cannot be used (locked or unreadable)";
    default:
      return "error " + std::to_string(code);
  }
}

void PrintValue(const platform::RegistryValue& value) {
  const std::wstring name = value.name.empty() ? kDefaultValueName : value.name;
  std::printf("%s\t%s\t%s\n", platform::WideToUtf8(name).c_str(),
              platform::WideToUtf8(platform::RegistryTypeName(value.type)).c_str(),
              platform::WideToUtf8(platform::FormatRegistryData(value)).c_str());
}

std::wstring ValueName(const std::string& text) {
  const std::wstring name = platform::Utf8ToWide(text);
  // Typing "(Default)" as VALUE addresses the unnamed value, matching how Query prints it.
  return name == kDefaultValueName ? std::wstring() : name;
}

int Query(const std::vector<std::string>& args, std::string* error) {
  platform::RegistryRoot root;
  std::wstring path;
  if (!ParseKeyArguments(args, 1, 2, "usage: reg query KEY [VALUE]", &root, &path, error))
    return 1;
  platform::RegistryKey key;
  // A nonzero code means failure here and in every call below; queries open the key read-only.
  if (const uint32_t code = key.Open(root, path, platform::RegistryAccess::kRead)) {
    *error = args[0] + ": " + Describe(code);
    return 1;
  }
  // With a VALUE only that one value prints, in the same tab-separated form as the full listing.
  if (args.size() == 2) {
    platform::RegistryValue value;
    if (const uint32_t code = key.ReadValue(ValueName(args[1]), &value)) {
      *error = args[0] + " " + args[1] + ": " + Describe(code);
      return 1;
    }
    PrintValue(value);
    return 0;
  }
  std::vector<platform::RegistryValue> values;
  std::vector<std::wstring> sub_keys;
  // Sub-keys are listed only after the values were listed without error; a failure of either is
  // reported the same way and prints nothing.
  uint32_t code = key.ListValues(&values);
  if (!code)
    code = key.ListSubKeys(&sub_keys);
  if (code) {
    *error = args[0] + ": " + Describe(code);
    return 1;
  }
  for (const platform::RegistryValue& value : values)
    PrintValue(value);
  // Sub-keys print as full paths from the root's name and key.path(), e.g. path SOFTWARE\\Corvane
  // and sub-key App give ROOT\\SOFTWARE\\Corvane\\App; with an empty path the second separator is
  // left out, so no double backslash appears.
  const std::wstring prefix = std::wstring(platform::RegistryRootName(root)) + L"\\" +
                              (key.path().empty() ? L"" : key.path() + L"\\");
  for (const std::wstring& sub : sub_keys)
    std::printf("%s\n", platform::WideToUtf8(prefix + sub).c_str());
  return 0;
}

int Add(const std::vector<std::string>& args, std::string* error) {
  platform::RegistryRoot root;
  std::wstring path;
  if (!ParseKeyArguments(args, 3, 3, "usage: reg add KEY VALUE DATA", &root, &path, error))
    return 1;
  platform::RegistryKey key;
  // Create opens the key or makes it; the string value is written only when that succeeded.
  uint32_t code = key.Create(root, path, platform::RegistryAccess::kAllAccess);
  if (!code)
    code = key.WriteString(ValueName(args[1]), platform::Utf8ToWide(args[2]));
  if (code) {
    *error = args[0] + ": " + Describe(code);
    return 1;
  }
  return 0;
}

int Delete(const std::vector<std::string>& args, std::string* error) {
  platform::RegistryRoot root;
  std::wstring path;
  if (!ParseKeyArguments(args, 1, 2, "usage: reg delete KEY [VALUE]", &root, &path, error))
    return 1;
  platform::RegistryKey key;
  uint32_t code = 0;
  // Deleting a value needs the key itself opened with full access.
  if (args.size() == 2) {
    code = key.Open(root, path, platform::RegistryAccess::kAllAccess);
    if (!code)
      code = key.DeleteValue(ValueName(args[1]));
  } else if (path.empty()) {
    *error = "a root cannot be deleted";
    return 1;
  } else {
    // A key is deleted from its root: the root is opened and the whole path removed as a sub-key
    // tree, with everything below it. A bare root was refused just before, as it has no parent to
    // delete it from.
    code = key.Open(root, L"", platform::RegistryAccess::kAllAccess);
    if (!code)
      code = key.DeleteSubKeyTree(path);
  }
  // The error names the value too when one was given, e.g. "HKCU\\Software\\X Name: not found".
  if (code) {
    *error = args[0] + (args.size() == 2 ? " " + args[1] : "") + ": " + Describe(code);
    return 1;
  }
  return 0;
}

// min_args 2 in kCommands guarantees args[0] (the operation) and the KEY; each operation then
// checks its own count.
int Reg(const std::vector<std::string>& args, std::string* error) {
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "query")
    return Query(rest, error);
  if (args[0] == "add")
    return Add(rest, error);
  if (args[0] == "delete")
    return Delete(rest, error);
  *error = "unknown reg operation \"" + args[0] + "\" (query, add or delete)";
  return 1;
}

// max_args 4 fits the longest form, add KEY VALUE DATA.
constexpr Command kCommands[] = {
    {"reg", "query|add|delete KEY [VALUE [DATA]]",
     "registry values (KEY such as HKLM\\SOFTWARE\\Corvane; add writes REG_SZ)", 2, 4, Reg},
};

}  // namespace

std::span<const Command> RegistryCommands() {
  return kCommands;
}

}  // namespace corvane_machine
