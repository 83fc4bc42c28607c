// The version record an executable of ours carries, read by the file-version functions
// (file_version_info.h) the way Windows reads a version resource.
//
// The record has the layout of a version resource's root block: a header, the key
// "VS_VERSION_INFO" in UTF-16 and the fixed file information (signature 0xFEEF04BD and the four
// version numbers). An executable gets one by naming its version once in a .cc file of its own:
//
//   CORVANE_VERSION_RECORD(1, 0, 0, 42)
//
// In our (ELF) programs the reader takes the record from the section ".corvane_version"; in other
// files it looks for the key and signature anywhere, so a Windows PE file with a version resource
// is read as well.
#ifndef PLATFORM_VERSION_RECORD_H_
#define PLATFORM_VERSION_RECORD_H_

#include <cstdint>

namespace platform {

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The fixed file information (VS_FIXEDFILEINFO), 52 bytes.
struct FixedFileInfo {
  uint32_t signature;
  uint32_t struct_version;
  uint32_t file_version_ms;  // High word: major, low word: minor.
  uint32_t file_version_ls;  // High word: build, low word: revision.
  uint32_t product_version_ms;
  uint32_t product_version_ls;
  uint32_t file_flags_mask;
  uint32_t file_flags;
  uint32_t file_os;
  uint32_t file_type;
  uint32_t file_subtype;
  uint32_t file_date_ms;
  uint32_t file_date_ls;
};
static_assert(sizeof(FixedFileInfo) == 52);

// The root block as it lies in the file: 40 bytes of header and key, then the fixed information.
struct VersionRecordBlob {
  uint16_t length;
  uint16_t value_length;
  uint16_t type;
  char16_t key[16];
  uint16_t padding;
  FixedFileInfo fixed;
};
static_assert(sizeof(VersionRecordBlob) == 92);

constexpr VersionRecordBlob MakeVersionRecord(uint16_t major,
                                              uint16_t minor,
                                              uint16_t build,
                                              uint16_t revision) {
  return VersionRecordBlob{
      sizeof(VersionRecordBlob),
      sizeof(FixedFileInfo),
      0,
      {u'V', u'S', u'_', u'V', u'E', u'R', u'S', u'I', u'O', u'N', u'_', u'I', u'N', u'F', u'O', 0},
      0,
      {kFixedFileInfoSignature, 0x00010000, (uint32_t{major} << 16) | minor,
       (uint32_t{build} << 16) | revision, (uint32_t{major} << 16) | minor,
       (uint32_t{build} << 16) | revision, 0x3F, 0, 0x00040004 /* NT, Windows32 */, 1 /* application */, 0, 0,
       0},
  };
}

}  // namespace platform

// Kept in its own section and marked used, so that neither the compiler nor the linker drops it.
#define CORVANE_VERSION_RECORD(major, minor, build, revision)               \
  extern "C" __attribute__((used, section(".corvane_version"), aligned(4))) \
  const ::platform::VersionRecordBlob corvane_version_record =              \
      ::platform::MakeVersionRecord(major, minor, build, revision);

#endif  // PLATFORM_VERSION_RECORD_H_
