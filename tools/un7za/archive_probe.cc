/*
 * Decides whether a file may be handed to 7-Zip by reading a few little-endian fields at fixed
 * offsets through Reader. A 7z signature at offset 0 is accepted at once. Otherwise it measures
 * where a PE or ELF image ends and looks for the signature within a fixed window after that end.
 * Reader turns every short or failed read into an empty result or 0, so the header walks never
 * stop on a truncated file; they just go on computing with zeros.
 */
#include "archive_probe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file.h"

namespace un7za {
namespace {

constexpr unsigned char kSevenZipSignature[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// A self-extracting stub may pad its image before the archive; the archive starts within this many
// bytes of the image's end.
constexpr int64_t kAppendWindow = 4096;
// More sections or segments than this is not an executable anyone builds.
constexpr uint32_t kMaxTableEntries = 4096;

// Little-endian reads at an offset of the file; 0 past its end.
class Reader {
 public:
  explicit Reader(platform::File* file) : file_(file) {}

  // Returns fewer than `size` bytes when the file ends first, and nothing for a negative offset or
  // a failed seek, so callers check the length they got.
  std::vector<unsigned char> Bytes(int64_t offset, size_t size) {
    std::vector<unsigned char> bytes(size);
    if (offset < 0 || !file_->Seek(offset))
      return {};
    size_t done = 0;
    while (done < size) {
      const int64_t n = file_->Read(bytes.data() + done, size - done);
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
  }

  // Builds the value from the last byte down, so {0x34, 0x12} at width 2 gives 0x1234; a short
  // read gives 0 rather than a partial value.
  uint64_t Number(int64_t offset, size_t width) {
    const std::vector<unsigned char> bytes = Bytes(offset, width);
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;)
      value = value << 8 | bytes[i];
    return bytes.size() == width ? value : 0;
  }

 private:
  platform::File* file_;
};

bool StartsWith(const std::vector<unsigned char>& bytes, const void* prefix, size_t size) {
  return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

// The end of a PE image: the furthest raw section data.
int64_t PeImageEnd(Reader& in) {
  // The PE format keeps the PE header's offset at 0x3C. After the header's 4-byte signature comes
  // the file header (section count at +6, optional header size at +20), and the 40-byte section
  // table starts 24 bytes in plus the optional header.
  const int64_t header = static_cast<int64_t>(in.Number(0x3C, 4));
  if (!StartsWith(in.Bytes(header, 4), "PE\0\0", 4))
    return -1;
  const uint64_t sections = in.Number(header + 6, 2);
  const int64_t table = header + 24 + static_cast<int64_t>(in.Number(header + 20, 2));
  int64_t end = table + static_cast<int64_t>(sections) * 40;
  for (uint64_t i = 0; i < sections; ++i) {
    const int64_t entry = table + static_cast<int64_t>(i) * 40;
    // Each entry's raw data pointer (+20) plus its raw size (+16): a section at 0x400 of 0x200
    // bytes puts the end at 0x600, unless the table itself reaches further.
    end = std::max<int64_t>(end, static_cast<int64_t>(in.Number(entry + 20, 4) + in.Number(entry + 16, 4)));
  }
  return end;
}

// The end of an ELF image: the furthest of its segments, sections and their tables.
int64_t ElfImageEnd(Reader& in, const std::vector<unsigned char>& ident) {
  // Byte 4 of the identification is the class (1 for 32-bit, 2 for 64-bit fields) and byte 5 is
  // the data encoding, where 1 means little-endian.
  if (ident.size() < 6 || (ident[4] != 1 && ident[4] != 2) || ident[5] != 1)
    return -1;  // Only little-endian images run here.
  const bool wide = ident[4] == 2;
  const size_t word = wide ? 8 : 4;
  const uint64_t ph_offset = in.Number(wide ? 0x20 : 0x1C, word);
  const uint64_t sh_offset = in.Number(wide ? 0x28 : 0x20, word);
  const uint64_t ph_size = in.Number(wide ? 0x36 : 0x2A, 2), ph_count = in.Number(wide ? 0x38 : 0x2C, 2);
  const uint64_t sh_size = in.Number(wide ? 0x3A : 0x2E, 2), sh_count = in.Number(wide ? 0x3C : 0x30, 2);
  if (ph_count > kMaxTableEntries || sh_count > kMaxTableEntries)
    return -1;
  // The tables count too, so an image whose tables lie after all of its data still ends past them.
  uint64_t end = std::max(ph_offset + ph_size * ph_count, sh_offset + sh_size * sh_count);
  for (uint64_t i = 0; i < ph_count; ++i) {
    const int64_t entry = static_cast<int64_t>(ph_offset + i * ph_size);
    // p_offset and p_filesz.
    end = std::max(end, wide ? in.Number(entry + 8, 8) + in.Number(entry + 32, 8)
                             : in.Number(entry + 4, 4) + in.Number(entry + 16, 4));
  }
  constexpr uint64_t kNoBits = 8;  // A section without bytes in the file.
  for (uint64_t i = 0; i < sh_count; ++i) {
    const int64_t entry = static_cast<int64_t>(sh_offset + i * sh_size);
    if (in.Number(entry + 4, 4) == kNoBits)
      continue;
    end = std::max(end, wide ? in.Number(entry + 24, 8) + in.Number(entry + 32, 8)
                             : in.Number(entry + 16, 4) + in.Number(entry + 20, 4));
  }
  return static_cast<int64_t>(end);
}

bool SignatureWithin(Reader& in, int64_t from, int64_t size) {
  // Reads the signature's length beyond the window, so a signature that starts at the window's
  // last byte is still whole in what is searched.
  const std::vector<unsigned char> window =
      in.Bytes(from, static_cast<size_t>(size + sizeof(kSevenZipSignature)));
  return std::search(window.begin(), window.end(), std::begin(kSevenZipSignature),
                     std::end(kSevenZipSignature)) != window.end();
}

}  // namespace

bool HoldsSevenZipArchive(std::wstring_view path) {
  platform::File file;
  if (!file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                 platform::CreateDisposition::kOpenExisting))
    return false;
  Reader in(&file);
  const std::vector<unsigned char> head = in.Bytes(0, 16);
  if (StartsWith(head, kSevenZipSignature, sizeof(kSevenZipSignature)))
    return true;
  int64_t image_end = -1;
  if (StartsWith(head, "MZ", 2))
    image_end = PeImageEnd(in);
  else if (StartsWith(head,
                      "\x7F"
                      "ELF",
                      4))
    image_end = ElfImageEnd(in, head);
  // The image must end before the file does, so that some bytes follow it; a file that is only an
  // executable is refused.
  return image_end > 0 && image_end < file.Size() && SignatureWithin(in, image_end, kAppendWindow);
}

}  // namespace un7za
