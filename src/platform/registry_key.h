// A handle to a key of the machine's registry, with the operations of the Windows registry
// functions (RegCreateKeyEx, RegOpenKeyEx, RegQueryValueEx, RegSetValueEx, RegDeleteValue,
// RegDeleteKey, RegDeleteTree, RegEnumKeyEx, RegEnumValue). Every call returns the Windows error
// number (kRegistrySuccess on success; see registry_value.h).
//
// Key and value names keep the spelling they were created with and are found without regard to
// case ("software\corvane" opens "SOFTWARE\Corvane"). Key paths use "\" between levels.
//
// The data lives in the registry database (registry_store.h), which several processes share;
// each call is one transaction there. When the database cannot be used (corrupt, or locked by
// another process beyond the busy time-out) reads fail, writes change nothing, and the reason is
// written to standard error once per call.
//
//   platform::RegistryKey key;
//   if (key.Create(RegistryRoot::kLocalMachine, L"SOFTWARE\\Corvane\\SetupInfo") == 0)
//     key.WriteString(L"InstallPath", L"C:\\Program Files\\Corvane");
//
// Thread: a RegistryKey object is used by one thread at a time; any number may exist at once.
#ifndef PLATFORM_REGISTRY_KEY_H_
#define PLATFORM_REGISTRY_KEY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_value.h"

namespace platform {

class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = default;
  RegistryKey& operator=(const RegistryKey&) = default;

  // Opens the key, creating it and every missing level above it. An empty path opens the root.
  [[nodiscard]] uint32_t Create(RegistryRoot root,
                                std::wstring_view path,
                                RegistryAccess access = RegistryAccess::kAllAccess);
  // Opens an existing key; kRegistryNotFound when there is none.
  [[nodiscard]] uint32_t Open(RegistryRoot root, std::wstring_view path, RegistryAccess access);
  void Close();

  bool valid() const { return open_; }
  RegistryRoot root() const { return root_; }
  // The key's path below its root as created ("SOFTWARE\Corvane").
  const std::wstring& path() const { return display_path_; }

  // RegQueryValueEx: copies the data into `data` when `*size` bytes suffice and sets `*size` to
  // the data's size; a too small buffer gives kRegistryMoreData (with `*size` set to the size
  // needed) and leaves the buffer alone. `type`, `data` may be null.
  uint32_t QueryValue(std::wstring_view name, RegistryValueType* type, void* data, uint32_t* size) const;
  uint32_t ReadValue(std::wstring_view name, RegistryValue* value) const;
  // REG_SZ or REG_EXPAND_SZ text (kRegistryUnsupportedType for other types).
  uint32_t ReadString(std::wstring_view name, std::wstring* text) const;
  // REG_DWORD (kRegistryUnsupportedType for other types, kRegistryInvalidData for a wrong size).
  uint32_t ReadDword(std::wstring_view name, uint32_t* value) const;

  // RegSetValueEx; kRegistryAccessDenied on a key opened for reading only.
  uint32_t WriteValue(std::wstring_view name, RegistryValueType type, const std::vector<uint8_t>& data);
  // REG_SZ with its terminator counted: (characters + 1) x 2 bytes.
  uint32_t WriteString(std::wstring_view name, std::wstring_view text);
  uint32_t WriteDword(std::wstring_view name, uint32_t value);

  // kRegistryNotFound when there is no such value.
  uint32_t DeleteValue(std::wstring_view name);
  // RegDeleteKey: the sub-key must have no sub-keys of its own (else kRegistryAccessDenied).
  uint32_t DeleteSubKey(std::wstring_view path);
  // RegDeleteTree: the sub-key with everything below it.
  uint32_t DeleteSubKeyTree(std::wstring_view path);

  uint32_t ListSubKeys(std::vector<std::wstring>* names) const;
  uint32_t ListValues(std::vector<RegistryValue>* values) const;

 private:
  // Create and Open: the key is created (with missing levels) or must already exist.
  uint32_t Attach(RegistryRoot root, std::wstring_view path, RegistryAccess access, bool create);
  // DeleteSubKey and DeleteSubKeyTree: `recursive` also removes the sub-keys below `path`.
  uint32_t DeleteBelow(std::wstring_view path, bool recursive);
  uint32_t CheckWritable() const;
  // The levels of `path` below this key.
  bool SubKeyLevels(std::wstring_view path, std::vector<std::wstring>* levels) const;

  bool open_ = false;
  RegistryRoot root_ = RegistryRoot::kLocalMachine;
  RegistryAccess access_ = RegistryAccess::kRead;
  std::vector<std::wstring> levels_;
  std::string key_fold_;
  std::wstring display_path_;
};

}  // namespace platform

#endif  // PLATFORM_REGISTRY_KEY_H_
