#include "ui_framework/layout_document.h"

#include <tinyxml.h>

#include "platform/resource.h"

CLayoutDocument::CLayoutDocument() : document_(std::make_unique<TiXmlDocument>()) {}

CLayoutDocument::~CLayoutDocument() = default;

bool CLayoutDocument::LoadFromResource(const std::wstring& name) {
  document_ = std::make_unique<TiXmlDocument>();
  auto bytes = platform::FindResource(name, L"xml");
  if (!bytes) {
    return false;
  }
  LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  return true;
}

void CLayoutDocument::LoadFromText(std::string_view utf8) {
  document_ = std::make_unique<TiXmlDocument>();
  // The parser needs a terminated string; it skips a leading byte-order mark itself. It steps over
  // a UTF-8 sequence by the length the lead byte announces (up to 4) even when the text ends inside
  // it, so three more zero bytes keep a cut sequence at the end from reading past the copy.
  std::string text(utf8);
  text.append(3, '\0');
  document_->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
}

const TiXmlElement* CLayoutDocument::Root() const {
  return document_->RootElement();
}

const TiXmlElement* CLayoutDocument::WindowRoot() const {
  const TiXmlElement* root = Root();
  return root && root->ValueStr() == kRootTag ? root : nullptr;
}

bool CLayoutDocument::had_parse_error() const {
  return document_->Error();
}

std::string CLayoutDocument::parse_error_text() const {
  return document_->ErrorDesc() ? document_->ErrorDesc() : "";
}
