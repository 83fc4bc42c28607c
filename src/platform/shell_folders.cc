/*
 * Maps CSIDL numbers to fixed Windows paths built from the current machine's user name and
 * bitness, creating missing folders on request with CreateTree, which works through the path one
 * component at a time. GetTempPath builds on the local application data folder. GetTempFileName
 * composes temporary names in that folder or any other, either just forming a name or claiming a
 * free number by creating an empty file.
 */
#include "platform/shell_folders.h"

#include <chrono>
#include <cwchar>

#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

// Expects a drive path such as "C:\a\b". Starting at index 3 skips the root "C:\", so the prefixes
// "C:\a" and then "C:\a\b" are checked and created in that order.
bool CreateTree(const std::wstring& path) {
  // Parents first; an existing folder is fine.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'\\') {
      const std::wstring prefix = path.substr(0, i);
      if (!IsDirectory(prefix) && !CreateDirectory(prefix))
        return false;
    }
  }
  return true;
}

}  // namespace

std::wstring GetSpecialFolderPath(int csidl, bool create) {
  // The flag may arrive inside csidl. It is stripped so that, for example, kCsidlDesktop |
  // kCsidlFlagCreate matches the kCsidlDesktop case.
  if (csidl & kCsidlFlagCreate)
    create = true;
  csidl &= ~kCsidlFlagCreate;
  const auto machine = CurrentMachine();
  const std::wstring profile = L"C:\\Users\\" + machine->user_name;
  const std::wstring roaming = profile + L"\\AppData\\Roaming";
  const std::wstring start_menu = roaming + L"\\Microsoft\\Windows\\Start Menu";
  const std::wstring common_start_menu = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
  std::wstring path;
  switch (csidl) {
    case kCsidlDesktop:
    case kCsidlDesktopDirectory:
      path = profile + L"\\Desktop";
      break;
    case kCsidlPrograms:
      path = start_menu + L"\\Programs";
      break;
    case kCsidlPersonal:
      path = profile + L"\\Documents";
      break;
    case kCsidlStartMenu:
      path = start_menu;
      break;
    case kCsidlCommonPrograms:
      path = common_start_menu + L"\\Programs";
      break;
    case kCsidlCommonDesktopDirectory:
      path = L"C:\\Users\\Public\\Desktop";
      break;
    case kCsidlAppData:
      path = roaming;
      break;
    case kCsidlLocalAppData:
      path = profile + L"\\AppData\\Local";
      break;
    case kCsidlCommonAppData:
      path = L"C:\\ProgramData";
      break;
    case kCsidlWindows:
      path = L"C:\\Windows";
      break;
    case kCsidlSystem:
      // A 32-bit program on 64-bit Windows is redirected to SysWOW64, but the name it is given is
      // still System32.
      path = L"C:\\Windows\\System32";
      break;
    case kCsidlProgramFiles:
      // On a 64-bit machine this and kCsidlProgramFilesX86 give the same folder.
      path = machine->is_64bit ? L"C:\\Program Files (x86)" : L"C:\\Program Files";
      break;
    case kCsidlProgramFilesX86:
      // A 32-bit machine has no x86 folder, so the result is empty, the same as for an unknown
      // CSIDL.
      if (!machine->is_64bit)
        return {};
      path = L"C:\\Program Files (x86)";
      break;
    default:
      return {};
  }
  // A failed creation also gives an empty result, so callers cannot tell it apart from an unknown
  // CSIDL.
  if (create && !CreateTree(path))
    return {};
  return path;
}

std::wstring GetTempPath() {
  std::wstring path = GetSpecialFolderPath(kCsidlLocalAppData, false) + L"\\Temp";
  // The result of CreateTree is ignored; the path is returned even when the folder could not be
  // made.
  CreateTree(path);
  return path + L"\\";
}

unsigned GetTempFileName(const std::wstring& path,
                         const std::wstring& prefix,
                         unsigned unique,
                         std::wstring* path_out) {
  std::wstring folder = path;
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
    folder += L'\\';
  // A prefix shorter than three characters is used whole, so "ab" stays "ab".
  const std::wstring three = prefix.substr(0, 3);
  auto name_for = [&](unsigned number) {
    wchar_t hex[16];
    // Upper-case hexadecimal with no padding: in "C:\T" with prefix "tmpfile", the number 0x1A2B
    // gives "C:\T\tmp1A2B.tmp".
    std::swprintf(hex, 16, L"%X", number);
    return folder + three + hex + L".tmp";
  };
  if (unique != 0) {
    *path_out = name_for(unique & 0xFFFF);
    return unique & 0xFFFF;
  }
  // An empty folder is checked as the current folder ".", and names are then made with no folder
  // in front.
  if (!IsDirectory(folder.empty() ? L"." : folder)) {
    SetLastError(kErrorPathNotFound);
    return 0;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Starts from the low 16 bits of the monotonic clock in milliseconds. Zero is skipped because 0
  // means failure.
  unsigned start =
      static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) & 0xFFFF;
  if (start == 0)
    start = 1;
  unsigned number = start;
  do {
    const std::wstring candidate = name_for(number);
    File file;
    // kCreateNew fails when the name exists, so one call both tests the number and claims it, and
    // the empty file stays on disk.
    if (file.Open(candidate, FileAccess::kWrite, FileShare::kNone, CreateDisposition::kCreateNew)) {
      *path_out = candidate;
      return number;
    }
    // A name that is taken, locked or denied moves on to the next number. Any other error stops at
    // once and leaves its last error set.
    if (GetLastError() != kErrorFileExists && GetLastError() != kErrorSharingViolation &&
        GetLastError() != kErrorAccessDenied) {
      return 0;
    }
    // Wraps from 0xFFFF to 1, skipping 0. The loop ends back at start after all 65535 numbers have
    // been tried.
    number = number == 0xFFFF ? 1 : number + 1;
  } while (number != start);
  SetLastError(kErrorFileExists);
  return 0;
}

}  // namespace platform
