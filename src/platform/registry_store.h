// The registry database: one SQLite file in the machine's state folder (state/registry.db) that
// holds every key and value of the three roots. RegistryKey (registry_key.h) is the interface the
// rest of the program uses; this class is the storage underneath it and the firewall policy.
//
// Keys are rows identified by root and a folded path: each level upper-cased the way Windows
// compares key names, joined by "\". Each key row also keeps its own name as first written, so
// names are compared without regard to case but shown as created. Values are rows of (key, folded
// name) with the name as written, the type and the data bytes.
//
// Several processes use the database at once: every change is one transaction that takes the
// write lock first (BEGIN IMMEDIATE), and a process that finds the database busy waits up to the
// busy time-out before giving up. A database that cannot be used - corrupt, not a database, locked
// beyond the time-out, unwritable - turns every operation into an error (kRegistryCorrupt or
// kRegistryIoFailed) with one line on standard error; nothing crashes and nothing is half-written.
//
// Thread: a RegistryStore object belongs to the thread that made it; make one per operation (it
// opens its own connection, which keeps processes and threads independent).
#ifndef PLATFORM_REGISTRY_STORE_H_
#define PLATFORM_REGISTRY_STORE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_value.h"

struct sqlite3;

namespace platform {

class RegistryStore {
 public:
  // The key path split into its levels; empty for the root itself. False for an unusable path
  // (an empty level such as "a\\b", a level longer than kMaxRegistryKeyNameLength). One trailing
  // "\" is allowed.
  static bool SplitKeyPath(std::wstring_view path, std::vector<std::wstring>* levels);
  // The folded form under which a key path is stored.
  static std::string FoldKeyPath(const std::vector<std::wstring>& levels);
  static std::string FoldName(std::wstring_view name);

  // How long an operation waits for another process's transaction; 10 seconds unless changed.
  static void SetBusyTimeoutForTesting(int milliseconds);
  // Host path of the current machine's registry database.
  static std::string DatabasePath();

  RegistryStore();
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // Opens the database (creating its tables when new). Every other method opens on demand.
  uint32_t Open();

  // Whether the key exists; `display_path` gets its path as created.
  uint32_t FindKey(RegistryRoot root, const std::vector<std::wstring>& levels, std::wstring* display_path);
  // Creates the key and every missing level above it; `created` tells whether the key is new.
  uint32_t CreateKey(RegistryRoot root,
                     const std::vector<std::wstring>& levels,
                     std::wstring* display_path,
                     bool* created);
  // Removes the key with its values. Without `recursive` a key that has sub-keys is refused with
  // kRegistryAccessDenied, as RegDeleteKey refuses it. The root itself cannot be removed.
  uint32_t DeleteKey(RegistryRoot root, const std::vector<std::wstring>& levels, bool recursive);
  // Names of the direct sub-keys, sorted by folded name.
  uint32_t ListSubKeys(RegistryRoot root,
                       const std::vector<std::wstring>& levels,
                       std::vector<std::wstring>* names);

  // Value operations on an existing key; kRegistryKeyDeleted when the key is gone.
  uint32_t ReadValue(RegistryRoot root,
                     const std::string& key_fold,
                     std::wstring_view name,
                     RegistryValue* value);
  uint32_t WriteValue(RegistryRoot root,
                      const std::string& key_fold,
                      std::wstring_view name,
                      RegistryValueType type,
                      const std::vector<uint8_t>& data);
  uint32_t DeleteValue(RegistryRoot root, const std::string& key_fold, std::wstring_view name);
  // All values of the key, sorted by folded name.
  uint32_t ListValues(RegistryRoot root, const std::string& key_fold, std::vector<RegistryValue>* values);

 private:
  class Statement;
  class Transaction;

  // Logs the database's last error for `what` and returns the matching registry error.
  uint32_t Fail(const char* what);
  uint32_t KeyExists(RegistryRoot root, const std::string& key_fold, bool* exists);

  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace platform

#endif  // PLATFORM_REGISTRY_STORE_H_
