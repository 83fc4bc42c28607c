// StagingFolder: a private folder where 7-Zip unpacks before the entries are moved into the target
// through the machine's file operations (which is where the machine's file locks are honoured).
// It lies beside the target, on the same drive, so that every move is a rename. It is removed with
// everything left in it when the object goes; a folder left by a run that was killed is removed by
// the next run.
//
// Thread: one thread per object.
#ifndef TOOLS_UN7ZA_STAGING_FOLDER_H_
#define TOOLS_UN7ZA_STAGING_FOLDER_H_

#include <string>
#include <string_view>

namespace un7za {

class StagingFolder {
 public:
  StagingFolder() = default;
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  // `target` is the existing target folder (a Windows path, without a trailing "\").
  bool Create(std::wstring_view target);

  const std::wstring& path() const { return path_; }
  const std::string& host_path() const { return host_path_; }

 private:
  std::wstring path_;
  std::string host_path_;
};

}  // namespace un7za

#endif  // TOOLS_UN7ZA_STAGING_FOLDER_H_
