#include "net/download/package_files.h"

#include <cctype>
#include <vector>

#include "app/app_config.h"
#include "net/download/internal/md5.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "sysutil/file_util.h"

namespace net {

namespace {

constexpr wchar_t kPackageFilePrefix[] = L"CorvanePackage";
constexpr size_t kDigestReadSize = 1024 * 1024;

std::string NormalizeDigest(const std::string& text) {
  std::string digest;
  for (char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c)))
      digest.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return digest;
}

}  // namespace

bool PreparePackageLocation(int64_t now_seconds, PackageLocation* location) {
  location->package_dir = platform::GetSpecialFolderPath(platform::kCsidlLocalAppData, false) + L"\\" +
                          app::GetAppConfig().GetPackFolderName() + L"\\";
  location->package_path = location->package_dir + kPackageFilePrefix + std::to_wstring(now_seconds);
  return sysutil::CreateFolderTree(location->package_dir);
}

bool PreallocatePackage(const std::wstring& path, uint64_t size) {
  platform::File file;
  bool ok = file.Open(path, platform::FileAccess::kWrite, platform::FileShare::kWrite,
                      platform::CreateDisposition::kCreateAlways) &&
            file.SetLength(static_cast<int64_t>(size));
  if (file.IsValid() && !file.Close())
    ok = false;
  if (!ok)
    platform::DeleteFile(path);
  return ok;
}

std::string PackageMd5(const std::wstring& path) {
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                 platform::CreateDisposition::kOpenExisting)) {
    return std::string();
  }
  internal::Md5 md5;
  std::vector<char> buffer(kDigestReadSize);
  for (;;) {
    const int64_t read = file.Read(buffer.data(), buffer.size());
    if (read < 0)
      return std::string();
    if (read == 0)
      break;
    md5.Update(buffer.data(), static_cast<size_t>(read));
  }
  return md5.FinishHex();
}

bool PackageDigestMatches(const std::wstring& path, const std::string& expected_md5) {
  const std::string actual = PackageMd5(path);
  return !actual.empty() && actual == NormalizeDigest(expected_md5);
}

void CleanupPackage(std::wstring package_dir, std::wstring package_path) {
  // The package may still be held by a transfer that is ending; the deferred delete frees the
  // name at once and removes the bytes as soon as they are released.
  if (!package_dir.empty() && package_path.starts_with(package_dir))
    sysutil::DeleteOrDefer(package_path);
  if (!package_dir.empty())
    sysutil::DeleteFolderContents(package_dir);
}

}  // namespace net
