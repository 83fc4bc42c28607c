#include "app/xml_helper.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

#include "platform/resource.h"
#include "platform/text_encoding.h"

namespace app {

namespace {

// Case-insensitive prefix test over ASCII letters, as the parser's boolean query compares.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i];
    char b = prefix[i];
    if (a >= 'A' && a <= 'Z')
      a = static_cast<char>(a - 'A' + 'a');
    if (a != b)
      return false;
  }
  return true;
}

}  // namespace

CXmlHelper::CXmlHelper() : document_(std::make_unique<TiXmlDocument>()) {}

CXmlHelper::~CXmlHelper() = default;

bool CXmlHelper::LoadFromResource(platform::ModuleHandle /*module*/,
                                  std::wstring_view name,
                                  std::wstring_view type) {
  document_ = std::make_unique<TiXmlDocument>();
  // The resources are mapped read-only in the program's image and followed by a zero byte, so the
  // parser reads them in place; this replaces the detour through a temporary file, with the same
  // result for a malformed tail.
  std::optional<platform::ResourceBytes> bytes = platform::FindResource(name, type);
  if (!bytes)
    return false;
  return LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool CXmlHelper::LoadFromText(std::string_view utf8_text) {
  document_ = std::make_unique<TiXmlDocument>();
  // The parser needs a terminated string; a copy also stops it at an embedded zero byte. It steps
  // over a UTF-8 sequence by the length the lead byte announces (up to 4) even when the text ends
  // inside it, so three more zero bytes keep a cut sequence at the end from reading past the copy.
  std::string text(utf8_text);
  text.append(3, '\0');
  document_->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !document_->Error();
}

const TiXmlElement* CXmlHelper::RootElement() const {
  return document_->FirstChildElement();
}

std::vector<const TiXmlElement*> CXmlHelper::ChildElements(const TiXmlElement* element) {
  std::vector<const TiXmlElement*> children;
  if (!element)
    return children;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    children.push_back(child);
  return children;
}

std::wstring CXmlHelper::TagName(const TiXmlElement* element) {
  if (!element)
    return std::wstring();
  return platform::Utf8ToWide(element->ValueStr());
}

std::wstring CXmlHelper::StringAttr(const TiXmlElement* element, std::string_view name) {
  if (!element)
    return std::wstring();
  const char* value = element->Attribute(std::string(name).c_str());
  return value ? platform::Utf8ToWide(value) : std::wstring();
}

int CXmlHelper::IntAttr(const TiXmlElement* element, std::string_view name, int default_value) {
  if (!element)
    return default_value;
  const char* value = element->Attribute(std::string(name).c_str());
  int result = 0;
  if (!value || std::sscanf(value, "%d", &result) != 1)
    return default_value;
  return result;
}

bool CXmlHelper::BoolAttr(const TiXmlElement* element, std::string_view name) {
  if (!element)
    return true;
  const char* value = element->Attribute(std::string(name).c_str());
  if (!value)
    return true;
  const std::string_view text(value);
  for (std::string_view yes : {"true", "yes", "1"}) {
    if (StartsWithIgnoringCase(text, yes))
      return true;
  }
  for (std::string_view no : {"false", "no", "0"}) {
    if (StartsWithIgnoringCase(text, no))
      return false;
  }
  return true;
}

}  // namespace app
