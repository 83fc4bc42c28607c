// Small Windows-path helpers of the application shell.
//
// Thread: any.
#ifndef APP_INTERNAL_FOLDER_UTIL_H_
#define APP_INTERNAL_FOLDER_UTIL_H_

#include <string>
#include <string_view>

namespace app::internal {

// The part of `path` before its last "\" or "/" (empty when there is none).
std::wstring FolderOf(std::wstring_view path);

// The part after the last "\" or "/" (the whole text when there is none).
std::wstring_view FileNameOf(std::wstring_view path);
std::string_view FileNameOf(std::string_view path);

// Creates `folder` and every missing level above it. True when it exists afterwards.
bool CreateFolderTree(std::wstring_view folder);

// True for "X:\...", "X:/..." and "\\server\..." paths, which stand for themselves when combined.
bool IsAbsoluteWindowsPath(std::wstring_view path);

}  // namespace app::internal

#endif  // APP_INTERNAL_FOLDER_UTIL_H_
