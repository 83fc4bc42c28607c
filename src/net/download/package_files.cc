/*
 * Lays out the package on disk and checks it. The location step builds the folder and a per-run
 * file name from a seconds count. Preallocation creates that file at full size. The digest helpers
 * read the finished file once and compare it with the published values, and the cleanup empties
 * the folder. No state is kept between calls.
 */
#include "net/download/package_files.h"

#include <cctype>
#include <vector>

#include "app/app_config.h"
#include "net/download/internal/digest.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "sysutil/file_util.h"

namespace net {

namespace {

constexpr wchar_t kPackageFilePrefix[] = L"CorvanePackage";
// Each digest pass reads 1 MiB at a time, so a 2.5 MiB file takes three data reads and then a
// zero-length read that ends the loop.
constexpr size_t kDigestReadSize = 1024 * 1024;

// Drops every whitespace character, not only the surrounding ones, and lower-cases the rest, so "
// AB 12\n" becomes "ab12" and can be compared with the lower-case hex the digests produce.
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
  // Close is checked only on an opened file, and a failed close also fails the call, so the file
  // is then deleted below.
  if (file.IsValid() && !file.Close())
    ok = false;
  if (!ok)
    platform::DeleteFile(path);
  return ok;
}

bool ComputePackageDigests(const std::wstring& path, std::string* md5, std::string* sha256) {
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                 platform::CreateDisposition::kOpenExisting)) {
    return false;
  }
  internal::Digest md5_digest(internal::DigestKind::kMd5);
  internal::Digest sha256_digest(internal::DigestKind::kSha256);
  std::vector<char> buffer(kDigestReadSize);
  for (;;) {
    const int64_t read = file.Read(buffer.data(), buffer.size());
    // A negative read fails the call without setting the outputs; a zero-length read means end of
    // file.
    if (read < 0)
      return false;
    if (read == 0)
      break;
    md5_digest.Update(buffer.data(), static_cast<size_t>(read));
    sha256_digest.Update(buffer.data(), static_cast<size_t>(read));
  }
  *md5 = md5_digest.FinishHex();
  *sha256 = sha256_digest.FinishHex();
  return !md5->empty() && !sha256->empty();
}

bool PackageDigestMatches(const std::wstring& path, const PackageDigests& expected) {
  const std::string md5 = NormalizeDigest(expected.md5);
  const std::string sha256 = NormalizeDigest(expected.sha256);
  // With no digest given, nothing can be verified, so the check fails instead of passing by
  // default.
  if (md5.empty() && sha256.empty())
    return false;
  std::string actual_md5;
  std::string actual_sha256;
  if (!ComputePackageDigests(path, &actual_md5, &actual_sha256))
    return false;
  // An empty expected digest is skipped: with only SHA-256 given, the MD5 side is true and the
  // SHA-256 match alone decides.
  return (md5.empty() || md5 == actual_md5) && (sha256.empty() || sha256 == actual_sha256);
}

void CleanupPackage(std::wstring package_dir, std::wstring package_path) {
  // The package may still be held by a transfer that is ending; the deferred delete frees the
  // name at once and removes the bytes as soon as they are released.
  if (!package_dir.empty() && package_path.starts_with(package_dir))
    sysutil::DeleteOrDefer(package_path);
  // The folder contents are removed even when the file lay outside the folder and was left alone.
  if (!package_dir.empty())
    sysutil::DeleteFolderContents(package_dir);
}

}  // namespace net
