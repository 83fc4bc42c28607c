/*
 * Turns the chosen language's prompt table into a key-to-text map. WritePromptTableFile copies the
 * resource to a temporary file and records its path in RunSettings. LoadPromptTexts reads each
 * listed key from that file, or from the built-in fallback row, deletes the file and swaps the
 * finished map into a shared store. GetPromptText looks keys up there. Both storing and lookup
 * pass keys through internal::PromptKeyUpper, so they meet in the same form.
 */
#include "app/prompt_texts.h"

#include <array>
#include <map>
#include <mutex>

#include "app/config_file.h"
#include "app/internal/prompt_fallback_table.h"
#include "app/run_settings.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/resource.h"
#include "platform/shell_folders.h"
#include "platform/text_encoding.h"

namespace app {

namespace {

constexpr std::string_view kPromptSection = "INFO";
constexpr wchar_t kPromptFilePrefix[] = L"TAMBER_";

constexpr std::array<std::string_view, 26> kPromptKeys = {
    "ServiceError",     "Repair",      "DiskSpace",  "ApkInstalling", "Memsize",   "CPUtype",
    "System",           "Fat",         "Filedamage", "DownloadFail",  "Graphics",  "Resolution",
    "pstrDownloaderUp", "Installed",   "64error",    "Fileoccupied",  "Authority", "Downloading",
    "Reboot",           "Character",   "BlueScreen", "FAQUrl",        "FREEDISK1", "FREEDISK2",
    "Official",         "OfficialUrl",
};

// Texts by upper-case key. Written once by LoadPromptTexts on the UI thread; the lock only keeps a
// reader on another thread from seeing a half-filled table if it asks too early.
struct PromptStore {
  std::mutex lock;
  std::map<std::string, std::wstring> texts;
};

PromptStore& Store() {
  // Allocated once and never deleted, so no destructor runs on the store at process exit.
  static PromptStore* const store = new PromptStore();
  return *store;
}

}  // namespace

std::span<const std::string_view> PromptKeys() {
  return kPromptKeys;
}

void WritePromptTableFile() {
  RunSettings& settings = GetRunSettings();
  // Cleared first so every early return below leaves the path empty, which sends LoadPromptTexts
  // to the built-in table.
  settings.prompt_file.clear();
  const std::optional<platform::ResourceBytes> bytes =
      platform::FindResource(settings.prompt_resource, platform::kResourceTypeXml);
  if (!bytes || settings.prompt_resource.empty())
    return;
  std::wstring path;
  if (platform::GetTempFileName(platform::GetTempPath(), kPromptFilePrefix, 0, &path) == 0)
    return;
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kRead,
                 platform::CreateDisposition::kCreateAlways)) {
    platform::DeleteFile(path);
    return;
  }
  const bool written = file.Write(bytes->data(), bytes->size());
  // Both results are taken before deciding, so the handle is closed even when the write failed; a
  // failed close also counts as an incomplete table.
  const bool closed = file.Close();
  if (!written || !closed) {
    platform::DeleteFile(path);
    return;
  }
  // The path is published only after a complete write and close.
  settings.prompt_file = path;
}

void LoadPromptTexts() {
  RunSettings& settings = GetRunSettings();
  std::map<std::string, std::wstring> texts;
  // The existence check lets a file that vanished after writing fall back to the built-in table.
  if (!settings.prompt_file.empty() && platform::PathExists(settings.prompt_file)) {
    for (std::string_view key : kPromptKeys) {
      const std::string value = CConfigFile::Get().Read(kPromptSection, key, settings.prompt_file);
      // Every key gets an entry, even when the value read from the file is empty.
      texts[internal::PromptKeyUpper(key)] = platform::Utf8ToWide(value);
    }
  } else {
    const int32_t row = settings.fallback_index;
    for (std::string_view key : kPromptKeys)
      texts[internal::PromptKeyUpper(key)] = std::wstring(internal::FallbackPromptText(row, key));
  }
  // Runs on both branches; the attribute is reset first so a read-only flag cannot block the
  // deletion.
  if (!settings.prompt_file.empty()) {
    platform::SetFileAttributes(settings.prompt_file, platform::kFileAttributeNormal);
    platform::DeleteFile(settings.prompt_file);
  }
  PromptStore& store = Store();
  // The map is built unlocked and moved in here, so the lock is held only for the swap and a
  // reader sees either no table or a complete one.
  std::lock_guard<std::mutex> hold(store.lock);
  store.texts = std::move(texts);
}

std::wstring GetPromptText(std::string_view key) {
  PromptStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  const auto it = store.texts.find(internal::PromptKeyUpper(key));
  // Returns a copy, so the caller holds nothing inside the map once the lock is released.
  return it == store.texts.end() ? std::wstring() : it->second;
}

}  // namespace app
