// ArchiveProbe: whether a file is something the 7-Zip tool of this machine may open. That is a 7z
// archive (its signature at offset 0, whatever the state of its headers: 7-Zip recovers a damaged
// start header from the end of the file), or an executable - PE or ELF - with a 7z archive appended
// after its image (a self-extracting package). Any other file is refused before 7-Zip sees it:
// 7-Zip itself would open an executable without an archive as a container of sections and unpack
// them as files, which 7za on Windows does not.
//
// Thread: any.
#ifndef TOOLS_UN7ZA_ARCHIVE_PROBE_H_
#define TOOLS_UN7ZA_ARCHIVE_PROBE_H_

#include <string_view>

namespace un7za {

// `path` is a Windows path; false when the file cannot be read.
bool HoldsSevenZipArchive(std::wstring_view path);

}  // namespace un7za

#endif  // TOOLS_UN7ZA_ARCHIVE_PROBE_H_
