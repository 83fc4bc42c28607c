// CWindowCtlStyle: the layout anchoring of an element (alignment and stretch in both directions)
// and the attribute readers of the layout format. Every reader takes an element and an attribute
// name and never fails: a missing or malformed value gives the kind's default.
//
// Thread: user-interface thread (the readers themselves are pure and usable anywhere).
#ifndef UI_FRAMEWORK_WINDOW_CTL_STYLE_H_
#define UI_FRAMEWORK_WINDOW_CTL_STYLE_H_

#include <cstdint>
#include <string>

#include "ui_framework/ui_types.h"

class TiXmlElement;
class CGdiBitmap;

class CWindowCtlStyle {
 public:
  // Alignment codes: 1 left, 2 top, 3 right, 4 bottom, 5 centre.
  static constexpr int kAlignLeft = 1;
  static constexpr int kAlignTop = 2;
  static constexpr int kAlignRight = 3;
  static constexpr int kAlignBottom = 4;
  static constexpr int kAlignCenter = 5;
  // Stretch codes.
  static constexpr int kStretchNone = 0;
  static constexpr int kStretchScale = 1;
  static constexpr int kStretchFill = 2;
  // The text-alignment default: left, vertically centred.
  static constexpr unsigned kDefaultTextAlignment = 4;

  CWindowCtlStyle() = default;
  virtual ~CWindowCtlStyle() = default;

  int x_alignment() const { return x_alignment_; }
  int y_alignment() const { return y_alignment_; }
  int x_stretch() const { return x_stretch_; }
  int y_stretch() const { return y_stretch_; }
  void set_x_alignment(int v) { x_alignment_ = v; }
  void set_y_alignment(int v) { y_alignment_ = v; }
  void set_x_stretch(int v) { x_stretch_ = v; }
  void set_y_stretch(int v) { y_stretch_ = v; }

  // UTF-8 value decoded to a wide string; empty when missing.
  static std::wstring ReadString(const TiXmlElement* element, const char* name);
  // Decimal with optional sign, read the way "%d" reads; digits beyond 32 bits keep their low 32
  // bits ("2248146944" gives the bits 0x86000000). 0 when missing or not a number.
  static std::int32_t ReadInt(const TiXmlElement* element, const char* name);
  // "r,g,b" to 0x00BBGGRR; each part keeps its low 8 bits; anything but three parts gives 0.
  static ColorRef ReadColour(const TiXmlElement* element, const char* name);
  // "a,b,c,d" to four integers in that order; anything but four parts gives all 0.
  static UiRect ReadRect(const TiXmlElement* element, const char* name);
  // The named skin image (resource type 6000) from the shared drawing resource; null when empty or
  // missing.
  static const CGdiBitmap* ReadImage(const TiXmlElement* element, const char* name);
  // "left" 1, "top" 2, "right" 3, "bottom" 4, "center" 5 (lower case, exact); else `fallback`.
  static int ReadAlignment(const TiXmlElement* element, const char* name, int fallback);
  // "none" 0, "scale" 1, "fill" 2; else 0.
  static int ReadStretch(const TiXmlElement* element, const char* name);
  // "LeftTop" 0, "Left" 4, "LeftBottom" 8, "Center" 1, "RightBottom" 10, "Right" 6, "RightTop" 2;
  // else (and for an empty value) 4.
  static unsigned ReadTextAlignment(const TiXmlElement* element, const char* name);

  // The pure conversions behind the readers (the text of one attribute value).
  static std::int32_t ParseInt(const std::string& text);
  static ColorRef ParseColour(const std::string& text);
  static UiRect ParseRect(const std::string& text);

 protected:
  int x_alignment_ = kAlignLeft;
  int y_alignment_ = kAlignTop;
  int x_stretch_ = kStretchNone;
  int y_stretch_ = kStretchNone;
};

#endif  // UI_FRAMEWORK_WINDOW_CTL_STYLE_H_
