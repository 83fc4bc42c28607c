// The table of resources linked into the program, as the build writes it. Internal to the platform
// layer: callers use FindResource() of resource.h.
#ifndef PLATFORM_RESOURCE_TABLE_H_
#define PLATFORM_RESOURCE_TABLE_H_

namespace platform::internal {

struct EmbeddedResource {
  const wchar_t* type;  // "XML", "APP", or "#6000" for a numeric type.
  const wchar_t* name;
  const unsigned char* begin;
  const unsigned char* end;  // One past the last byte; a NUL byte follows.
};

// The table ends with an entry whose type is null. Defined by the generated resource library.
const EmbeddedResource* EmbeddedResources();

}  // namespace platform::internal

#endif  // PLATFORM_RESOURCE_TABLE_H_
