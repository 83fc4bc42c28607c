// File version information: GetFileVersionInfoSizeW / GetFileVersionInfoW / VerQueryValueW("\")
// over the version record of version_record.h.
//
// Thread: any.
#ifndef PLATFORM_FILE_VERSION_INFO_H_
#define PLATFORM_FILE_VERSION_INFO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/version_record.h"

namespace platform {

// Size in bytes of the file's version block; 0 when the file cannot be read or carries none.
uint32_t GetFileVersionInfoSize(std::wstring_view path);
// Copies the version block (at most `size` bytes) into `buffer`; false on failure.
bool GetFileVersionInfo(std::wstring_view path, uint32_t size, void* buffer);
// The root block's fixed information inside a block read by GetFileVersionInfo; false when the
// block holds none.
bool QueryFixedFileInfo(const void* block, uint32_t size, FixedFileInfo* info);

}  // namespace platform

#endif  // PLATFORM_FILE_VERSION_INFO_H_
