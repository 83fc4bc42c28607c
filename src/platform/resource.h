// Resources carried in the program's own image, found by type and name the way the Windows resource
// functions find them: without regard to case, a numeric type written as "#6000" or given as an int.
//
// Thread: any. The bytes live as long as the process and are read-only.
#ifndef PLATFORM_RESOURCE_H_
#define PLATFORM_RESOURCE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// Resource types the installer uses.
inline constexpr std::wstring_view kResourceTypeXml = L"XML";
inline constexpr std::wstring_view kResourceTypeApp = L"APP";
inline constexpr int kResourceTypeSkinImage = 6000;

using ResourceBytes = std::span<const std::uint8_t>;

// The resource's bytes, or nothing when the program carries no such resource.
std::optional<ResourceBytes> FindResource(std::wstring_view name, std::wstring_view type);
std::optional<ResourceBytes> FindResource(std::wstring_view name, int numeric_type);

}  // namespace platform

#endif  // PLATFORM_RESOURCE_H_
