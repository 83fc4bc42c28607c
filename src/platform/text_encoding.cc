/*
 * Converts between wide text, UTF-8 and Windows code pages through iconv, opening a fresh
 * descriptor per call through the Converter wrapper. Encode and Decode follow one pattern: feed
 * the input through a fixed stack buffer, append what each pass produced, and continue on E2BIG.
 * Past a character or byte the other side cannot express, they skip one unit, so a bad unit never
 * ends the conversion. An unknown code page maps to an empty iconv name, the converter fails to
 * open, and the result is empty. Case folding and comparison use plain range checks without iconv.
 */
#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/machine.h"

namespace platform {
namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// iconv's name for a Windows code page number; empty when we know none.
std::string IconvName(unsigned code_page) {
  // Only the listed numbers get a name; every other code page gives empty, which Converter treats
  // as unopenable.
  switch (code_page) {
    case kCodePageUtf8:
      return "UTF-8";
    case kCodePageUtf16Le:
      return "UTF-16LE";
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
      return "CP" + std::to_string(code_page);
    default:
      return {};
  }
}

// Owns one iconv descriptor.
class Converter {
 public:
  // An empty name skips iconv_open and yields the same invalid descriptor a failed open returns,
  // so callers only need to test ok().
  Converter(const std::string& to, const std::string& from)
      : cd_(to.empty() || from.empty() ? reinterpret_cast<iconv_t>(-1)
                                       : iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok())
      iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Wide text may carry UTF-16 surrogate pairs when it was built from UTF-16 data; join them into
// code points and turn lone surrogates into U+FFFD so that the converters accept every element.
std::wstring ToCodePoints(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint32_t>(text[i]);
    // A high surrogate followed by a low one becomes one code point: 0xD83D, 0xDE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
      const auto next = static_cast<uint32_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00)));
        ++i;
        continue;
      }
    }
    // Lone surrogates, including a high one at the very end, and values beyond U+10FFFF become
    // U+FFFD.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out.push_back(kReplacementCharacter);
    } else {
      out.push_back(static_cast<wchar_t>(c));
    }
  }
  return out;
}

// Encodes wide text; a character the target lacks becomes `default_char`.
std::string Encode(std::wstring_view text, const std::string& to_name, char default_char) {
  Converter conv(to_name, "WCHAR_T");
  if (!conv.ok())
    return {};
  const std::wstring points = ToCodePoints(text);
  std::string out;
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(points.data()));
  size_t in_left = points.size() * sizeof(wchar_t);
  char buffer[1024];
  while (in_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    const size_t r = iconv(conv.get(), &in, &in_left, &dst, &dst_left);
    // What this pass produced is kept before any error is handled. On E2BIG the buffer was full,
    // and the loop simply runs again with it emptied.
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // Skipping one whole wchar_t keeps `in` on element boundaries, so the next pass resumes at the
    // following character.
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG)
        continue;
      // EILSEQ or EINVAL: the character at `in` has no form in the target.
      out.push_back(default_char);
      in += sizeof(wchar_t);
      in_left -= sizeof(wchar_t);
    }
  }
  // Flush any shift state (stateful encodings only).
  char* dst = buffer;
  size_t dst_left = sizeof(buffer);
  // A null input asks iconv to write whatever returns a stateful encoding to its initial state;
  // for stateless targets it writes nothing.
  iconv(conv.get(), nullptr, nullptr, &dst, &dst_left);
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return out;
}

enum class InvalidBytes { kDrop, kReplaceWithQuestionMark };

std::wstring Decode(std::string_view bytes, const std::string& from_name, InvalidBytes invalid) {
  Converter conv("WCHAR_T", from_name);
  if (!conv.ok())
    return {};
  std::wstring out;
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  wchar_t buffer[512];
  while (in_left > 0) {
    char* dst = reinterpret_cast<char*>(buffer);
    size_t dst_left = sizeof(buffer);
    const size_t r = iconv(conv.get(), &in, &in_left, &dst, &dst_left);
    out.append(buffer, static_cast<size_t>(reinterpret_cast<wchar_t*>(dst) - buffer));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG)
        continue;
      if (errno == EINVAL)
        break;  // An incomplete sequence at the end is dropped.
      if (invalid == InvalidBytes::kReplaceWithQuestionMark)
        out.push_back(L'?');
      ++in;
      --in_left;
    }
  }
  // Only one leading U+FEFF is removed, after decoding, whatever the source encoding, UTF-16LE
  // included.
  if (!out.empty() && out.front() == kByteOrderMark)
    out.erase(0, 1);
  return out;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  Converter conv("WCHAR_T", "UTF-8");
  if (!conv.ok())
    return false;
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  wchar_t buffer[512];
  while (in_left > 0) {
    char* dst = reinterpret_cast<char*>(buffer);
    size_t dst_left = sizeof(buffer);
    // On E2BIG the buffer filled before the input ended. Its contents are still checked below, and
    // the loop continues.
    if (iconv(conv.get(), &in, &in_left, &dst, &dst_left) == static_cast<size_t>(-1) && errno != E2BIG)
      return false;
    // glibc decodes the old five- and six-byte forms and code points past U+10FFFF as well.
    for (const wchar_t* c = buffer; c < reinterpret_cast<wchar_t*>(dst); ++c) {
      const auto point = static_cast<uint32_t>(*c);
      if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return false;
    }
  }
  return true;
}

std::string WideToUtf8(std::wstring_view text) {
  return Encode(text, "UTF-8", '?');
}

std::wstring Utf8ToWide(std::string_view text) {
  return Decode(text, "UTF-8", InvalidBytes::kDrop);
}

std::string WideToCodePage(std::wstring_view text, unsigned code_page) {
  return Encode(text, IconvName(code_page), '?');
}

std::wstring CodePageToWide(std::string_view bytes, unsigned code_page) {
  // UTF-8 input drops invalid bytes, and every other code page turns them into '?'.
  return Decode(bytes, IconvName(code_page),
                code_page == kCodePageUtf8 ? InvalidBytes::kDrop : InvalidBytes::kReplaceWithQuestionMark);
}

unsigned AnsiCodePage() {
  return CurrentMachine()->ansi_code_page;
}

std::string WideToAnsi(std::wstring_view text) {
  return WideToCodePage(text, AnsiCodePage());
}

std::wstring AnsiToWide(std::string_view bytes) {
  return CodePageToWide(bytes, AnsiCodePage());
}

size_t Utf16Length(std::wstring_view text) {
  size_t units = 0;
  // Elements above 0xFFFF count as two units: "a" followed by U+1F600 gives 3.
  for (wchar_t c : text)
    units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
  return units;
}

wchar_t ToUpperInvariant(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  if (u >= 'a' && u <= 'z')
    return static_cast<wchar_t>(u - 0x20);
  if (u < 0x80)
    return c;
  // Latin-1 letters (not the division sign, not y with diaeresis, which folds outside the block).
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
    return static_cast<wchar_t>(u - 0x20);
  // Latin Extended-A: upper and lower case alternate in pairs (with a shifted run in the middle).
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
    return static_cast<wchar_t>(u & ~1u);
  // The paired runs above have upper case on even code points, so clearing bit 0 folds 0x101 to
  // 0x100. In these runs upper case sits on odd code points instead: 0x13A gives 0x139, and 0x139
  // stays.
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
    return static_cast<wchar_t>((u & 1u) ? u : u - 1);
  if (u >= 0x3B1 && u <= 0x3C9 && u != 0x3C2)
    return static_cast<wchar_t>(u - 0x20);  // Greek.
  if (u >= 0x430 && u <= 0x44F)
    return static_cast<wchar_t>(u - 0x20);  // Cyrillic.
  // This Cyrillic block folds down by 0x50: 0x450 to 0x45F become 0x400 to 0x40F.
  if (u >= 0x450 && u <= 0x45F)
    return static_cast<wchar_t>(u - 0x50);
  if (u >= 0xFF41 && u <= 0xFF5A)
    return static_cast<wchar_t>(u - 0x20);  // Full-width Latin.
  return c;
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Identical elements match without folding; only differing ones go through ToUpperInvariant.
    if (a[i] != b[i] && ToUpperInvariant(a[i]) != ToUpperInvariant(b[i]))
      return false;
  }
  return true;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Bytes outside a–z, including every byte with the high bit set, compare exactly.
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z')
      y = static_cast<char>(y - 'a' + 'A');
    if (x != y)
      return false;
  }
  return true;
}

}  // namespace platform
