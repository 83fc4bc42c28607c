// CXmlHelper: owns one parsed XML resource (a TinyXML document) and reads its elements and
// attributes. The built-in settings and the window layouts are read through it.
//
//   app::CXmlHelper xml;
//   xml.LoadFromResource(instance, L"CUSTOM_SETTING", L"XML");   // result rarely consulted
//   for (const TiXmlElement* e : xml.ChildElements(xml.RootElement())) ...
//
// A malformed document keeps what the parser built before the error: layouts rely on using that
// partial tree, so LoadFromResource's result is informative only.
//
// Thread: one thread per object; an object lives only as long as its caller needs the document.
#ifndef APP_XML_HELPER_H_
#define APP_XML_HELPER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/module.h"

class TiXmlDocument;
class TiXmlElement;

namespace app {

class CXmlHelper {
 public:
  CXmlHelper();
  ~CXmlHelper();
  CXmlHelper(const CXmlHelper&) = delete;
  CXmlHelper& operator=(const CXmlHelper&) = delete;

  // Finds the resource (name and type without regard to case) in the program's resources and
  // parses it. False when it is missing or not well-formed; in the second case the elements parsed
  // before the error stay readable. `module` names the program's module (null is accepted: the
  // program has one module).
  bool LoadFromResource(platform::ModuleHandle module, std::wstring_view name, std::wstring_view type);
  // Parses UTF-8 text directly, with the same partial-tree rule.
  bool LoadFromText(std::string_view utf8_text);

  // The first element of the document, or null.
  const TiXmlElement* RootElement() const;
  // The element children of `element` in document order; empty for null.
  static std::vector<const TiXmlElement*> ChildElements(const TiXmlElement* element);
  // The tag as UTF-16 text; empty for null.
  static std::wstring TagName(const TiXmlElement* element);
  // The attribute's text converted to UTF-16; empty when missing.
  static std::wstring StringAttr(const TiXmlElement* element, std::string_view name);
  // The attribute read as "%d"; `default_value` when missing or not a number.
  static int IntAttr(const TiXmlElement* element, std::string_view name, int default_value = 0);
  // True for a text that starts with "true", "yes" or "1", false for one that starts with "false",
  // "no" or "0" (letters without regard to case, tested in that order); true when the attribute is
  // missing or says anything else.
  static bool BoolAttr(const TiXmlElement* element, std::string_view name);

 private:
  std::unique_ptr<TiXmlDocument> document_;
};

}  // namespace app

#endif  // APP_XML_HELPER_H_
