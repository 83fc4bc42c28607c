#include "UI/autorun.h"

#include <string>

#include "app/run_settings.h"
#include "platform/registry_value.h"
#include "sysutil/registry_operations.h"

namespace install {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Versions of the product up to this number (1.0.0.7) do not start their loader by themselves.
constexpr int kLastVersionWithoutOwnAutorun = 1007;
constexpr size_t kVersionPrefixChars = 7;

// The first seven characters of the version without their dots, read as a decimal number the way
// atoi reads it (digits up to the first other character).
int VersionNumber(std::wstring_view version) {
  int number = 0;
  for (wchar_t c : version.substr(0, kVersionPrefixChars)) {
    if (c == L'.')
      continue;
    if (c < L'0' || c > L'9')
      break;
    number = number * 10 + (c - L'0');
  }
  return number;
}

}  // namespace

bool ShouldWriteAutorun(std::wstring_view installed_version, ReplacesInstall replaces) {
  if (installed_version.empty() || replaces == ReplacesInstall::kNo)
    return true;
  return VersionNumber(installed_version) <= kLastVersionWithoutOwnAutorun;
}

void WriteAutorun(std::wstring_view installed_version, ReplacesInstall replaces) {
  if (!ShouldWriteAutorun(installed_version, replaces))
    return;
  const app::RunSettings& settings = app::GetRunSettings();
  sysutil::RegWriteString(platform::RegistryRoot::kCurrentUser, kRunKey, settings.product_name,
                          L"\"" + settings.install_dir + L"\\bin\\tamberloader.exe\"");
}

}  // namespace install
