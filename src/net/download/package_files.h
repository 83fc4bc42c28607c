// The package's place on disk: its folder and file name, the file created at full size before the
// segments write into it, the digest check of the complete file, and the removal at exit.
//
// Thread: "file_thread" (these touch the disk and may take long); no state.
#ifndef NET_DOWNLOAD_PACKAGE_FILES_H_
#define NET_DOWNLOAD_PACKAGE_FILES_H_

#include <cstdint>
#include <string>

namespace net {

struct PackageLocation {
  // Local application-data folder + "\" + the package folder name + "\".
  std::wstring package_dir;
  // package_dir + "CorvanePackage" + the seconds since 1970, so every run has a new file.
  std::wstring package_path;
};

// Builds both paths and creates every missing level of the folder. False (paths still filled)
// when the folder could not be created.
[[nodiscard]] bool PreparePackageLocation(int64_t now_seconds, PackageLocation* location);

// Creates `path` anew, writable and shared for writing (the four segments open it too), at
// exactly `size` bytes. On failure the file is deleted and the result is false.
[[nodiscard]] bool PreallocatePackage(const std::wstring& path, uint64_t size);

// The digests a package's source may publish (hexadecimal, either case, surrounding blanks
// ignored); an empty one is not checked.
struct PackageDigests {
  std::string md5;
  std::string sha256;
};

// The lower-case hexadecimal MD5 and SHA-256 of the file, from one reading. False when it cannot be
// read.
[[nodiscard]] bool ComputePackageDigests(const std::wstring& path, std::string* md5, std::string* sha256);

// True when every digest `expected` gives equals the file's, and at least one is given.
bool PackageDigestMatches(const std::wstring& path, const PackageDigests& expected);

// An exit task: force-deletes the package file when it lies in the package folder, then deletes
// the folder with everything in it.
void CleanupPackage(std::wstring package_dir, std::wstring package_path);

}  // namespace net

#endif  // NET_DOWNLOAD_PACKAGE_FILES_H_
