/*
 * Looks up resources in the table that EmbeddedResources returns, matching type and name without
 * regard to case and returning a view of the stored bytes. The int overload turns a numeric type
 * into the "#<number>" text form and searches with that.
 */
#include "platform/resource.h"

#include <cwctype>
#include <string>

#include "platform/resource_table.h"

namespace platform {
namespace {

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // towupper depends on the current C locale, so case matching beyond ASCII follows that locale.
    if (std::towupper(a[i]) != std::towupper(b[i]))
      return false;
  }
  return true;
}

}  // namespace

std::optional<ResourceBytes> FindResource(std::wstring_view name, std::wstring_view type) {
  // The table ends at the first entry whose type is null; the first match in table order wins.
  for (const internal::EmbeddedResource* r = internal::EmbeddedResources(); r->type; ++r) {
    if (EqualsIgnoringCase(r->type, type) && EqualsIgnoringCase(r->name, name)) {
      return ResourceBytes(r->begin, static_cast<size_t>(r->end - r->begin));
    }
  }
  return std::nullopt;
}

std::optional<ResourceBytes> FindResource(std::wstring_view name, int numeric_type) {
  // Example: 6000 becomes L"#6000", so it matches a type stored as "#6000".
  return FindResource(name, L"#" + std::to_wstring(numeric_type));
}

}  // namespace platform
