// The install folder: completing a chosen folder with the product folder, judging a typed or
// chosen folder, and creating the folder the installation is released into.
//
//   ui::AppendProductFolder(L"D:\\Games", L"Corvane")   // L"D:\\Games\\Corvane"
//   ui::IsEditedPathInError(L"D:\\a\\\\b")               // true: a forbidden fragment
//
// Thread: any; CreateReleaseFolder belongs on "file_thread".
#ifndef UI_INSTALL_PATH_H_
#define UI_INSTALL_PATH_H_

#include <string>
#include <string_view>

namespace ui {

// The folder when its last part is already `product_name` (case-sensitive); else the folder, a
// backslash unless it ends in one, and `product_name`. D:\ gives D:\Corvane.
std::wstring AppendProductFolder(std::wstring_view folder, std::wstring_view product_name);

// The whole text is a drive letter, ":\" and a folder that contains none of / : * ? " < > | and
// does not end in a dot; or exactly a drive root ("D:\").
bool MatchesInstallPathPattern(std::wstring_view text);

// A double backslash, ".\" or "\.".
bool HasForbiddenPathFragment(std::wstring_view text);

// False inside a folder that holds the security product's "360Safe" folder (logged), for any "%",
// and for a drive that is not a fixed disk.
bool IsPathAcceptable(std::wstring_view folder);

// The verdict the custom panel shows: the pattern, then the fragments, then IsPathAcceptable.
bool IsEditedPathInError(std::wstring_view text);

// The custom panel's folder as the installation takes it: one trailing backslash removed (logged
// with the debug switch).
std::wstring TakeCustomInstallDir(std::wstring_view edit_text);

// "file_thread": creates `install_dir` + "\" with every missing level ("Create release path：%s"
// with the debug switch). A folder that cannot be made is left to the extraction to report.
void CreateReleaseFolder(const std::wstring& install_dir);

}  // namespace ui

#endif  // UI_INSTALL_PATH_H_
