/*
 * Implements the private-profile calls over INI files reached through Windows paths. Each call
 * loads the whole file with Load, which turns a file with a UTF-16LE mark into UTF-8 so that
 * IniFile always parses bytes. Reads look the key up and copy the result out cut to the buffer.
 * Writes set the key and Store the whole serialised text, in the file's original encoding, through
 * a temporary file. Writes hold the process mutex and then the machine state lock around the
 * load-modify-store cycle, so concurrent writers do not lose each other's changes.
 */
#include "platform/private_profile.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/internal/state_file.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

// Serialises read-modify-write cycles of this process; the machine's state lock orders them with
// other processes of the machine.
std::mutex g_write_lock;

// The new content's name until it replaces the file.
constexpr wchar_t kTemporarySuffix[] = L".~new";

// A bare file name, with no separator and no drive colon, lands in the Windows folder: "win.ini"
// becomes "C:\Windows\win.ini".
std::wstring ProfilePath(std::wstring_view path) {
  if (path.find_first_of(L"\\/") == std::wstring_view::npos && !(path.size() >= 2 && path[1] == L':')) {
    return L"C:\\Windows\\" + std::wstring(path);
  }
  return std::wstring(path);
}

// exists decides whether reads report file-not-found; utf16 makes Store write the file back as
// UTF-16 with its mark.
struct ProfileText {
  bool exists = false;
  bool utf16 = false;
  std::string bytes;  // The file's bytes; for UTF-16 files, the text in UTF-8.
};

ProfileText Load(const std::wstring& path) {
  ProfileText text;
  File file;
  // A file that cannot be opened is treated the same as a missing one.
  if (!file.Open(path, FileAccess::kRead, FileShare::kReadWrite, CreateDisposition::kOpenExisting))
    return text;
  text.exists = true;
  char buffer[8192];
  for (;;) {
    const int64_t n = file.Read(buffer, sizeof(buffer));
    if (n <= 0)
      break;
    text.bytes.append(buffer, static_cast<size_t>(n));
  }
  // Only the FF FE mark selects UTF-16; any other content stays as raw bytes.
  if (text.bytes.size() >= 2 && static_cast<unsigned char>(text.bytes[0]) == 0xFF &&
      static_cast<unsigned char>(text.bytes[1]) == 0xFE) {
    text.utf16 = true;
    text.bytes = WideToUtf8(CodePageToWide(text.bytes, kCodePageUtf16Le));
  }
  return text;
}

// E.g. "abcdef" with size 4 copies "abc" and returns 3; a null buffer or size 0 copies nothing and
// returns 0.
uint32_t CopyOut(std::string_view value, char* buffer, uint32_t size) {
  if (!buffer || size == 0)
    return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(value.size(), size - 1));
  std::copy_n(value.data(), n, buffer);
  buffer[n] = '\0';
  return n;
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool Store(const std::wstring& path, const ProfileText& original, const IniFile& ini) {
  std::string out = ini.Serialize();
  // A file loaded as UTF-16 is written back as UTF-16LE with its FF FE mark.
  if (original.utf16) {
    out = "\xFF\xFE" + WideToCodePage(Utf8ToWide(out), kCodePageUtf16Le);
  }
  // Written in full beside the file and renamed over it: a crash or a full disk leaves the old
  // file whole. The rename honours the file's own state as a write would: a read-only or held
  // file is not replaced.
  const std::wstring temp = path + kTemporarySuffix;
  File file;
  if (!file.Open(temp, FileAccess::kWrite, FileShare::kNone, CreateDisposition::kCreateAlways))
    return false;
  const bool written = file.Write(out.data(), out.size()) && file.Flush();
  const bool closed = file.Close();
  if (!written || !closed || !MoveFileEx(temp, path, kMoveFileReplaceExisting)) {
    // The error is saved before DeleteFile can overwrite it, so the caller sees the write or
    // rename failure.
    const uint32_t error = GetLastError();
    DeleteFile(temp);
    SetLastError(error);
    return false;
  }
  SetLastError(kErrorSuccess);
  return true;
}

}  // namespace

uint32_t GetPrivateProfileStringA(std::string_view section,
                                  std::string_view key,
                                  std::string_view default_value,
                                  char* buffer,
                                  uint32_t size,
                                  std::string_view path) {
  const ProfileText text = Load(ProfilePath(AnsiToWide(path)));
  std::optional<std::string> value;
  if (text.exists) {
    const IniFile ini = IniFile::Parse(text.bytes);
    // For UTF-16 files the ANSI names are widened to UTF-8 to match the converted text, and a
    // value found there goes back to ANSI.
    value = text.utf16 ? ini.Get(WideToUtf8(AnsiToWide(section)), WideToUtf8(AnsiToWide(key)))
                       : ini.Get(section, key);
    if (value && text.utf16)
      value = WideToAnsi(Utf8ToWide(*value));
  }
  if (!value) {
    // A missing file reports file-not-found but still returns the default; a missing key in an
    // existing file reports success.
    SetLastError(text.exists ? kErrorSuccess : kErrorFileNotFound);
    return CopyOut(TrimTrailingBlanks(default_value), buffer, size);
  }
  SetLastError(kErrorSuccess);
  return CopyOut(*value, buffer, size);
}

uint32_t GetPrivateProfileStringW(std::wstring_view section,
                                  std::wstring_view key,
                                  std::wstring_view default_value,
                                  wchar_t* buffer,
                                  uint32_t size,
                                  std::wstring_view path) {
  const ProfileText text = Load(ProfilePath(path));
  // The trimmed default stands unless the key is found.
  std::wstring result(default_value);
  while (!result.empty() && (result.back() == L' ' || result.back() == L'\t'))
    result.pop_back();
  if (text.exists) {
    const IniFile ini = IniFile::Parse(text.bytes);
    if (text.utf16) {
      if (auto v = ini.Get(WideToUtf8(section), WideToUtf8(key)))
        result = Utf8ToWide(*v);
    } else if (auto v = ini.Get(WideToAnsi(section), WideToAnsi(key))) {
      result = AnsiToWide(*v);
    }
  }
  SetLastError(text.exists ? kErrorSuccess : kErrorFileNotFound);
  if (!buffer || size == 0)
    return 0;
  const uint32_t n = static_cast<uint32_t>(std::min<size_t>(result.size(), size - 1));
  std::copy_n(result.data(), n, buffer);
  buffer[n] = L'\0';
  return n;
}

bool WritePrivateProfileStringA(std::string_view section,
                                std::string_view key,
                                std::string_view value,
                                std::string_view path) {
  // An empty section or key is refused before any lock is taken.
  if (section.empty() || key.empty()) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  // Process mutex first, machine lock second; both writers take them in this order.
  std::lock_guard<std::mutex> hold(g_write_lock);
  internal::MachineStateLock machine_hold;
  const std::wstring file = ProfilePath(AnsiToWide(path));
  const ProfileText text = Load(file);
  // A missing file parses as empty text, so the write creates it holding just this section and
  // key.
  IniFile ini = IniFile::Parse(text.bytes);
  if (text.utf16) {
    ini.Set(WideToUtf8(AnsiToWide(section)), WideToUtf8(AnsiToWide(key)), WideToUtf8(AnsiToWide(value)));
  } else {
    ini.Set(section, key, value);
  }
  // Store sets the last error on success and on failure.
  return Store(file, text, ini);
}

bool WritePrivateProfileStringW(std::wstring_view section,
                                std::wstring_view key,
                                std::wstring_view value,
                                std::wstring_view path) {
  if (section.empty() || key.empty()) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  std::lock_guard<std::mutex> hold(g_write_lock);
  internal::MachineStateLock machine_hold;
  const std::wstring file = ProfilePath(path);
  const ProfileText text = Load(file);
  IniFile ini = IniFile::Parse(text.bytes);
  if (text.utf16) {
    ini.Set(WideToUtf8(section), WideToUtf8(key), WideToUtf8(value));
  } else {
    ini.Set(WideToAnsi(section), WideToAnsi(key), WideToAnsi(value));
  }
  return Store(file, text, ini);
}

}  // namespace platform
