// Text conversions between the installer's three encodings: "wide" text (std::wstring, one code
// point per element on this machine), UTF-8, and the machine's ANSI code page ([system]
// ansi_code_page of machine.ini, 1252 unless the machine says otherwise).
//
// Rules the installer depends on:
//  - A character that the ANSI code page lacks becomes the code page's default character "?".
//  - A leading byte-order mark (U+FEFF) is removed from decoded text.
//  - Bytes that do not form a valid UTF-8 sequence (for example a sequence cut off at the end of a
//    fixed-size read) are dropped; bytes that are not valid in the ANSI code page become "?".
//  - Limits stated in UTF-16 units (path lengths, buffers of N characters) are counted with
//    Utf16Length(), because a character outside the Basic Multilingual Plane takes two units there.
//
// Thread: any. No state; each call opens its own converter.
#ifndef PLATFORM_TEXT_ENCODING_H_
#define PLATFORM_TEXT_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Code page numbers the installer meets.
inline constexpr unsigned kCodePageWestern = 1252;
inline constexpr unsigned kCodePageSimplifiedChinese = 936;
inline constexpr unsigned kCodePageUtf8 = 65001;
inline constexpr unsigned kCodePageUtf16Le = 1200;

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
// Whether `text` is well-formed UTF-8 throughout: no cut-off or stray sequences, overlong forms,
// surrogates or code points above U+10FFFF (what Utf8ToWide would otherwise drop).
bool IsWellFormedUtf8(std::string_view text);

// Through the machine's ANSI code page.
std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view bytes);

// Through an explicit code page (1252, 936, 950, 932, 949, 874, 1251, 65001, ...). An unknown code
// page gives an empty result.
std::string WideToCodePage(std::wstring_view text, unsigned code_page);
std::wstring CodePageToWide(std::string_view bytes, unsigned code_page);

// The machine's ANSI code page number.
unsigned AnsiCodePage();

// Number of UTF-16 code units the text takes.
size_t Utf16Length(std::wstring_view text);

// Upper-case form used for case-insensitive names (file, key, section, process names): ASCII,
// Latin-1, Latin Extended-A, Greek, Cyrillic and full-width Latin letters fold; others stay.
wchar_t ToUpperInvariant(wchar_t c);

// Case-insensitive comparison of wide text, as Windows compares file, key and section names.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);
// The same for narrow text, folding ASCII letters only (section and key names of ANSI INI files).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform

#endif  // PLATFORM_TEXT_ENCODING_H_
