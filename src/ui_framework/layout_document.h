// CLayoutDocument: one parsed window layout. Layouts are UTF-8 XML resources of type "XML" (found
// without regard to case), rooted in a "window" element whose children are the controls.
//
// The parser's own success flag is not consulted: when a layout is malformed (for example its last
// panel is never closed), everything parsed before the error stays in the tree and is used.
//
// Thread: user-interface thread. The window keeps its document alive while it builds its controls.
#ifndef UI_FRAMEWORK_LAYOUT_DOCUMENT_H_
#define UI_FRAMEWORK_LAYOUT_DOCUMENT_H_

#include <memory>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

class CLayoutDocument {
 public:
  static constexpr const char* kRootTag = "window";

  CLayoutDocument();
  ~CLayoutDocument();
  CLayoutDocument(const CLayoutDocument&) = delete;
  CLayoutDocument& operator=(const CLayoutDocument&) = delete;

  // False when the program carries no such resource (nothing is parsed then).
  bool LoadFromResource(const std::wstring& name);
  void LoadFromText(std::string_view utf8);

  // The document's root element, or null when nothing parsed.
  const TiXmlElement* Root() const;
  // The root when its tag is exactly "window"; null otherwise (window creation fails then).
  const TiXmlElement* WindowRoot() const;
  // Whether the parser stopped at an error (the partial tree is still available).
  bool had_parse_error() const;
  std::string parse_error_text() const;

 private:
  std::unique_ptr<TiXmlDocument> document_;
};

#endif  // UI_FRAMEWORK_LAYOUT_DOCUMENT_H_
