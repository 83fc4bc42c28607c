/*
 * Implements RegistryKey as a small handle that stores the root, the split levels of the key path,
 * their folded form and the stored spelling. Each operation opens a fresh RegistryStore and hands
 * it these. Create and Open both go through Attach, which closes the handle first, so a failed
 * call leaves it closed. Reads need only an open handle, while writes and deletes pass
 * CheckWritable, which refuses keys opened with kRead. Value operations address the key by
 * key_fold_; listing sub-keys and deleting below use the levels.
 */
#include "platform/registry_key.h"

#include <cstring>

#include "platform/registry_store.h"

namespace platform {

uint32_t RegistryKey::Create(RegistryRoot root, std::wstring_view path, RegistryAccess access) {
  return Attach(root, path, access, /*create=*/true);
}

uint32_t RegistryKey::Open(RegistryRoot root, std::wstring_view path, RegistryAccess access) {
  return Attach(root, path, access, /*create=*/false);
}

uint32_t RegistryKey::Attach(RegistryRoot root, std::wstring_view path, RegistryAccess access, bool create) {
  Close();
  std::vector<std::wstring> levels;
  if (!RegistryStore::SplitKeyPath(path, &levels))
    return kRegistryInvalidParameter;
  std::wstring display;
  RegistryStore store;
  // On error nothing below is assigned; on success display holds the path's spelling as the store
  // keeps it.
  const uint32_t error =
      create ? store.CreateKey(root, levels, &display, nullptr) : store.FindKey(root, levels, &display);
  if (error)
    return error;
  open_ = true;
  root_ = root;
  access_ = access;
  // Derived once here; value reads, writes, deletes and listings name the key by it rather than
  // re-splitting the path.
  key_fold_ = RegistryStore::FoldKeyPath(levels);
  levels_ = std::move(levels);
  display_path_ = std::move(display);
  return kRegistrySuccess;
}

// root_ and access_ keep their old values; the other methods look only at open_.
void RegistryKey::Close() {
  open_ = false;
  levels_.clear();
  key_fold_.clear();
  display_path_.clear();
}

uint32_t RegistryKey::CheckWritable() const {
  if (!open_)
    return kRegistryInvalidHandle;
  // Every access other than kRead allows writing. kRegistrySuccess is zero, so callers test the
  // result with if (error).
  return access_ == RegistryAccess::kRead ? kRegistryAccessDenied : kRegistrySuccess;
}

// For a key at SOFTWARE\Corvane and path "SetupInfo", levels becomes {SOFTWARE, Corvane,
// SetupInfo}; *levels is written only when the split succeeds.
bool RegistryKey::SubKeyLevels(std::wstring_view path, std::vector<std::wstring>* levels) const {
  std::vector<std::wstring> below;
  if (!RegistryStore::SplitKeyPath(path, &below))
    return false;
  *levels = levels_;
  levels->insert(levels->end(), below.begin(), below.end());
  return true;
}

uint32_t RegistryKey::ReadValue(std::wstring_view name, RegistryValue* value) const {
  if (!open_)
    return kRegistryInvalidHandle;
  // An over-long name reads as not found here, while WriteValue rejects the same name as an
  // invalid parameter.
  if (name.size() > kMaxRegistryValueNameLength)
    return kRegistryNotFound;
  RegistryStore store;
  return store.ReadValue(root_, key_fold_, name, value);
}

uint32_t RegistryKey::QueryValue(std::wstring_view name,
                                 RegistryValueType* type,
                                 void* data,
                                 uint32_t* size) const {
  // A buffer with no size to bound it is rejected before anything is read.
  if (data && !size)
    return kRegistryInvalidParameter;
  RegistryValue value;
  if (const uint32_t error = ReadValue(name, &value))
    return error;
  if (type)
    *type = value.type;
  if (!size)
    return kRegistrySuccess;
  // For 10 bytes of data with *size 8 and a buffer, *size becomes 10, kRegistryMoreData comes back
  // and the buffer is untouched. With no buffer, the size alone is reported as success, so a
  // caller can allocate and call again.
  const auto needed = static_cast<uint32_t>(value.data.size());
  const uint32_t room = *size;
  *size = needed;
  if (!data)
    return kRegistrySuccess;
  if (needed > room)
    return kRegistryMoreData;
  // Empty data is not copied, because data() of an empty vector may be null.
  if (needed)
    std::memcpy(data, value.data.data(), needed);
  return kRegistrySuccess;
}

uint32_t RegistryKey::ReadString(std::wstring_view name, std::wstring* text) const {
  RegistryValue value;
  if (const uint32_t error = ReadValue(name, &value))
    return error;
  if (value.type != RegistryValueType::kString && value.type != RegistryValueType::kExpandString)
    return kRegistryUnsupportedType;
  *text = RegistryStringFromData(value.data);
  return kRegistrySuccess;
}

uint32_t RegistryKey::ReadDword(std::wstring_view name, uint32_t* out) const {
  RegistryValue value;
  if (const uint32_t error = ReadValue(name, &value))
    return error;
  if (value.type != RegistryValueType::kDword)
    return kRegistryUnsupportedType;
  if (value.data.size() != 4)
    return kRegistryInvalidData;
  *out = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
         (static_cast<uint32_t>(value.data[3]) << 24);
  return kRegistrySuccess;
}

uint32_t RegistryKey::WriteValue(std::wstring_view name,
                                 RegistryValueType type,
                                 const std::vector<uint8_t>& data) {
  if (const uint32_t error = CheckWritable())
    return error;
  if (name.size() > kMaxRegistryValueNameLength)
    return kRegistryInvalidParameter;
  RegistryStore store;
  return store.WriteValue(root_, key_fold_, name, type, data);
}

uint32_t RegistryKey::WriteString(std::wstring_view name, std::wstring_view text) {
  return WriteValue(name, RegistryValueType::kString, RegistryStringData(text));
}

uint32_t RegistryKey::WriteDword(std::wstring_view name, uint32_t value) {
  return WriteValue(name, RegistryValueType::kDword, RegistryDwordData(value));
}

uint32_t RegistryKey::DeleteValue(std::wstring_view name) {
  if (const uint32_t error = CheckWritable())
    return error;
  RegistryStore store;
  return store.DeleteValue(root_, key_fold_, name);
}

uint32_t RegistryKey::DeleteSubKey(std::wstring_view path) {
  return DeleteBelow(path, /*recursive=*/false);
}

uint32_t RegistryKey::DeleteSubKeyTree(std::wstring_view path) {
  return DeleteBelow(path, /*recursive=*/true);
}

uint32_t RegistryKey::DeleteBelow(std::wstring_view path, bool recursive) {
  if (const uint32_t error = CheckWritable())
    return error;
  std::vector<std::wstring> levels;
  // An empty path would name this key itself, which only its parent may delete.
  if (path.empty() || !SubKeyLevels(path, &levels))
    return kRegistryInvalidParameter;
  RegistryStore store;
  // levels holds the full path from the root, so the store deletes relative to root_, not to this
  // key.
  return store.DeleteKey(root_, levels, recursive);
}

uint32_t RegistryKey::ListSubKeys(std::vector<std::wstring>* names) const {
  if (!open_)
    return kRegistryInvalidHandle;
  RegistryStore store;
  // Sub-keys are listed by level path, whereas ListValues below names the key by key_fold_.
  return store.ListSubKeys(root_, levels_, names);
}

uint32_t RegistryKey::ListValues(std::vector<RegistryValue>* values) const {
  if (!open_)
    return kRegistryInvalidHandle;
  RegistryStore store;
  return store.ListValues(root_, key_fold_, values);
}

}  // namespace platform
