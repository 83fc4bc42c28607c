/*
 * Turns layout attribute text into values: each Read* looks up the attribute (a null element
 * counts as missing), gives the kind's default when it is absent, and otherwise hands the text to
 * a pure Parse* conversion or to a keyword table. ParseColour and ParseRect split at commas and
 * need an exact part count before converting any part. Colour parts go through a saturating
 * conversion and then keep their low 8 bits, while rectangle edges go through ParseInt, which
 * wraps. ReadImage builds on ReadString and asks the shared drawing resource for the named skin
 * image.
 */
#include "ui_framework/window_ctl_style.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/resource.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/internal/utf8.h"

namespace {

const char* Attribute(const TiXmlElement* element, const char* name) {
  return element ? element->Attribute(name) : nullptr;
}

// Splits at every comma; "1,,2" has three parts, the middle one empty.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  // Starts with one empty part, so an empty text gives one part and a trailing comma gives a
  // trailing empty part; e.g. "1,2," splits into "1", "2" and "".
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

// The standard decimal-to-long conversion: leading blanks, optional sign, digits up to the first
// other character; an empty or non-numeric part is 0.
// The decimal-to-long conversion of a 32-bit program: a number beyond the range of a 32-bit long
// saturates at its end ("4294967041" reads as 2147483647, whose low 8 bits are 255).
long ToLong(const std::string& part) {
  // strtoll stops at the first non-digit, so "12px" reads as 12; e.g. "-300" stays -300 here and
  // low8 later turns it into 212.
  const long long value = std::strtoll(part.c_str(), nullptr, 10);
  return static_cast<long>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t CWindowCtlStyle::ParseInt(const std::string& text) {
  // The blank skip and the sign mirror strtol, but unlike ToLong nothing saturates here.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate modulo 2^32: a value written beyond the signed range keeps its low 32 bits.
  std::uint32_t value = 0;
  bool any_digit = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    // Wraps instead of overflowing; e.g. "4294967297" ends as 1.
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    any_digit = true;
    ++i;
  }
  // A bare sign or blank text gives 0, the same value as a missing attribute.
  if (!any_digit) {
    return 0;
  }
  if (negative) {
    // Negation is done in unsigned arithmetic; e.g. "-5" gives 0xFFFFFFFB, which the cast reads
    // back as -5.
    value = 0u - value;
  }
  return static_cast<std::int32_t>(value);
}

ColorRef CWindowCtlStyle::ParseColour(const std::string& text) {
  const std::vector<std::string> parts = SplitAtCommas(text);
  // A two-part or four-part value gives black (0), never a partial colour.
  if (parts.size() != 3) {
    return 0;
  }
  // Masks after the saturating ToLong: "256" gives 0, "-1" gives 255, "300" gives 44.
  const auto low8 = [](long v) { return static_cast<std::uint8_t>(static_cast<unsigned long>(v) & 0xFFu); };
  return MakeColorRef(low8(ToLong(parts[0])), low8(ToLong(parts[1])), low8(ToLong(parts[2])));
}

UiRect CWindowCtlStyle::ParseRect(const std::string& text) {
  const std::vector<std::string> parts = SplitAtCommas(text);
  if (parts.size() != 4) {
    return UiRect{};
  }
  // Each edge wraps modulo 2^32 through ParseInt, unlike colour parts, which saturate first.
  return UiRect{ParseInt(parts[0]), ParseInt(parts[1]), ParseInt(parts[2]), ParseInt(parts[3])};
}

std::wstring CWindowCtlStyle::ReadString(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  return value ? ui_internal::Utf8ToWide(value) : std::wstring();
}

std::int32_t CWindowCtlStyle::ReadInt(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  return value ? ParseInt(value) : 0;
}

ColorRef CWindowCtlStyle::ReadColour(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  return value ? ParseColour(value) : 0;
}

UiRect CWindowCtlStyle::ReadRect(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  return value ? ParseRect(value) : UiRect{};
}

const CGdiBitmap* CWindowCtlStyle::ReadImage(const TiXmlElement* element, const char* name) {
  const std::wstring image = ReadString(element, name);
  // An empty value is treated like a missing one, so no image load is tried with an empty name.
  if (image.empty()) {
    return nullptr;
  }
  // The lookup is keyed by the decoded wide name together with the skin-image resource type.
  return GetGDIResource()->LoadImage(image, platform::kResourceTypeSkinImage);
}

int CWindowCtlStyle::ReadAlignment(const TiXmlElement* element, const char* name, int fallback) {
  const char* value = Attribute(element, name);
  if (!value) {
    return fallback;
  }
  // Matching is exact and case-sensitive: "Left" or " left" gives the fallback.
  const std::string word = value;
  if (word == "left")
    return kAlignLeft;
  if (word == "top")
    return kAlignTop;
  if (word == "right")
    return kAlignRight;
  if (word == "bottom")
    return kAlignBottom;
  if (word == "center")
    return kAlignCenter;
  return fallback;
}

int CWindowCtlStyle::ReadStretch(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  if (!value) {
    return kStretchNone;
  }
  const std::string word = value;
  // Any other word, "none" included, ends at kStretchNone below.
  if (word == "scale")
    return kStretchScale;
  if (word == "fill")
    return kStretchFill;
  return kStretchNone;
}

unsigned CWindowCtlStyle::ReadTextAlignment(const TiXmlElement* element, const char* name) {
  const char* value = Attribute(element, name);
  if (!value) {
    return kDefaultTextAlignment;
  }
  const std::string word = value;
  // Here the words are capitalised, unlike ReadAlignment's lower-case words, so the two readers do
  // not accept each other's values.
  if (word == "LeftTop")
    return 0;
  if (word == "Left")
    return 4;
  if (word == "LeftBottom")
    return 8;
  if (word == "Center")
    return 1;
  if (word == "RightBottom")
    return 10;
  if (word == "Right")
    return 6;
  if (word == "RightTop")
    return 2;
  // An unknown word, including an empty value, gives 4 rather than 0.
  return kDefaultTextAlignment;
}
