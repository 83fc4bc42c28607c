/*
 * Reads and writes shell link files in the binary layout Windows uses: a fixed 76-byte header, an
 * optional LinkInfo holding a drive path, counted strings, then extra data blocks ending in a
 * zero-sized block. Serialize stores the target as LinkInfo when it starts with a drive letter and
 * otherwise in an environment-variable block, and Parse reads both forms back, so the target
 * survives a round trip either way. Reader gives Parse and ParseLinkInfo bounds-checked
 * little-endian reads with a message for each failure. Save and Load move the bytes through File
 * and leave a reason in error_ on failure.
 */
#include "platform/shell_link.h"

#include <cstring>
#include <optional>

#include "platform/file.h"
#include "platform/internal/utf16le_codec.h"
#include "platform/machine.h"
#include "platform/text_encoding.h"
#include "platform/win32_errors.h"

namespace platform {
namespace {

// 0x4C is 76 bytes; it is also the first field of every link file.
constexpr uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046}, in its stored byte order.
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags.
constexpr uint32_t kHasLinkTargetIdList = 1u << 0;
constexpr uint32_t kHasLinkInfo = 1u << 1;
constexpr uint32_t kHasName = 1u << 2;
constexpr uint32_t kHasRelativePath = 1u << 3;
constexpr uint32_t kHasWorkingDir = 1u << 4;
constexpr uint32_t kHasArguments = 1u << 5;
constexpr uint32_t kHasIconLocation = 1u << 6;
constexpr uint32_t kIsUnicode = 1u << 7;
// Only read: when set, Parse skips LinkInfo even if kHasLinkInfo is also set.
constexpr uint32_t kForceNoLinkInfo = 1u << 8;
// Set by Serialize along with the environment block. Parse finds that block by its signature
// whether or not this bit is set.
constexpr uint32_t kHasExpString = 1u << 9;

// A StringData count is 16 bits wide: a longer text has no correct encoding.
constexpr size_t kMaxStringUnits = 0xFFFF;

// LinkInfoFlags.
constexpr uint32_t kVolumeIdAndLocalBasePath = 1u << 0;
// Only read. A network target is rebuilt from its share name and the path suffix.
constexpr uint32_t kCommonNetworkRelativeLink = 1u << 1;
// A LinkInfo header of this size carries the offsets of the UTF-16 paths too.
constexpr uint32_t kLinkInfoHeaderWithUnicode = 0x24;
// Seven 32-bit fields. Any offset into the structure must be at least this large, so it cannot
// point back into the header.
constexpr uint32_t kLinkInfoHeaderMinimum = 0x1C;

// Written as the target's attributes whenever a target is set, and 0 otherwise.
constexpr uint32_t kFileAttributeArchive = 0x20;

// The environment-variable data block keeps the target in fixed ANSI and UTF-16 fields.
constexpr uint32_t kEnvironmentBlockSignature = 0xA0000001;
// 0x314 is 788 bytes: 4 for the size, 4 for the signature, 260 ANSI bytes and 520 bytes of UTF-16.
constexpr uint32_t kEnvironmentBlockSize = 0x314;
constexpr size_t kEnvironmentFieldChars = 260;

// Little-endian low 16 bits; any higher bits of v are dropped.
void PutU16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites bytes that already exist, so at + 4 must not be past the vector's size.
void SetU32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A letter followed by a colon: "C:\x" and "c:rel" count, and "\\server\share" does not.
bool IsDrivePath(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// Bounds-checked reading of little-endian fields; every failure names what was being read.
class Reader {
 public:
  // Borrows the buffer without copying it, so the data must outlive the Reader.
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t pos() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const std::string& error() const { return error_; }

  bool U16(const char* what, uint32_t* v) {
    if (!Need(2, what))
      return false;
    *v = data_[pos_] | (data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  // The top byte is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more is not
  // shifted into the sign bit of int.
  bool U32(const char* what, uint32_t* v) {
    if (!Need(4, what))
      return false;
    *v = data_[pos_] | (data_[pos_ + 1] << 8) | (data_[pos_ + 2] << 16) |
         (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool Skip(size_t n, const char* what) {
    if (!Need(n, what))
      return false;
    pos_ += n;
    return true;
  }
  // Returns a pointer into the caller's buffer, or null when fewer than n bytes remain.
  const uint8_t* Bytes(size_t n, const char* what) {
    if (!Need(n, what))
      return nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // Always returns false so callers can return its result directly. Only the latest reason is
  // kept.
  bool Fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

 private:
  bool Need(size_t n, const char* what) {
    // Written as n <= size_ - pos_ so a huge n read from a file cannot overflow; pos_ never passes
    // size_, so the subtraction cannot wrap.
    if (n <= size_ - pos_)
      return true;
    return Fail(std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes at offset " +
                std::to_string(pos_) + ", file has " + std::to_string(size_));
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string error_;
};

// A zero-terminated ANSI text inside [begin, end); nullopt when no terminator is found there.
std::optional<std::wstring> AnsiAt(const uint8_t* begin, const uint8_t* end) {
  // The search is bounded by end. The text excludes the terminator and is converted with
  // AnsiToWide.
  const void* nul = std::memchr(begin, 0, static_cast<size_t>(end - begin));
  if (!nul)
    return std::nullopt;
  return AnsiToWide(std::string_view(reinterpret_cast<const char*>(begin),
                                     static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin)));
}

// A zero-terminated UTF-16 text inside [begin, end).
std::optional<std::wstring> Utf16At(const uint8_t* begin, const uint8_t* end) {
  // Only whole units counted from begin are examined; a trailing odd byte is ignored.
  const size_t units = static_cast<size_t>(end - begin) / 2;
  for (size_t i = 0; i < units; ++i) {
    // The length is already known here, so the decoder need not look for a terminator itself.
    if (begin[2 * i] == 0 && begin[2 * i + 1] == 0)
      return internal::DecodeUtf16Le(begin, i, /*stop_at_nul=*/false);
  }
  return std::nullopt;
}

// The target path kept in a LinkInfo structure of `size` bytes at `info`.
bool ParseLinkInfo(const uint8_t* info, uint32_t size, std::wstring* target, std::string* error) {
  // Bounded by the LinkInfo's own size rather than the whole file, so no offset can reach past the
  // structure.
  Reader r(info, size);
  uint32_t declared = 0, header = 0, flags = 0, volume = 0, base = 0, network = 0, suffix = 0;
  if (!r.U32("LinkInfo size", &declared) || !r.U32("LinkInfo header size", &header) ||
      !r.U32("LinkInfo flags", &flags) || !r.U32("VolumeID offset", &volume) ||
      !r.U32("local base path offset", &base) || !r.U32("network link offset", &network) ||
      !r.U32("path suffix offset", &suffix)) {
    *error = r.error();
    return false;
  }
  uint32_t base_unicode = 0, suffix_unicode = 0;
  // Headers of 0x24 bytes or more carry two more offsets. A smaller header leaves both at 0, and
  // the ANSI paths are used.
  if (header >= kLinkInfoHeaderWithUnicode && (!r.U32("unicode base path offset", &base_unicode) ||
                                               !r.U32("unicode path suffix offset", &suffix_unicode))) {
    *error = r.error();
    return false;
  }
  const uint8_t* end = info + size;
  auto text_at = [&](uint32_t offset, bool unicode, const char* what) -> std::optional<std::wstring> {
    // An offset must point past the minimum header and inside the structure, and its terminator
    // must also lie inside.
    if (offset < kLinkInfoHeaderMinimum || offset >= size) {
      *error = std::string("bad LinkInfo: ") + what + " offset " + std::to_string(offset) +
               " lies outside its " + std::to_string(size) + " bytes";
      return std::nullopt;
    }
    auto text = unicode ? Utf16At(info + offset, end) : AnsiAt(info + offset, end);
    if (!text)
      *error = std::string("bad LinkInfo: ") + what + " has no terminator";
    return text;
  };
  std::wstring path;
  if (flags & kVolumeIdAndLocalBasePath) {
    // A non-zero Unicode offset takes precedence over the ANSI one.
    auto text = base_unicode ? text_at(base_unicode, true, "unicode base path")
                             : text_at(base, false, "local base path");
    if (!text)
      return false;
    path = *text;
  } else if (flags & kCommonNetworkRelativeLink) {
    // CommonNetworkRelativeLink: size, flags, then the offset of the share name from its start.
    if (network < kLinkInfoHeaderMinimum || network > size || size - network < 0x14) {
      *error = "bad LinkInfo: network link lies outside the structure";
      return false;
    }
    // The share name offset is the third 32-bit field of the network structure, bytes 8 to 11. The
    // test above guarantees 0x14 bytes there.
    const uint8_t* link = info + network;
    const uint32_t net_name =
        link[8] | (link[9] << 8) | (link[10] << 16) | (static_cast<uint32_t>(link[11]) << 24);
    // Measured from the start of the network structure, and it must stay inside what remains of
    // the LinkInfo.
    if (net_name >= size - network) {
      *error = "bad LinkInfo: share name lies outside the structure";
      return false;
    }
    auto share = AnsiAt(link + net_name, end);
    if (!share) {
      *error = "bad LinkInfo: share name has no terminator";
      return false;
    }
    path = *share;
  } else {
    // With neither form there is no target yet. Success with an empty target lets Parse take it
    // from the environment block later.
    target->clear();
    return true;
  }
  std::optional<std::wstring> tail;
  // The Unicode suffix takes precedence; when both offsets are 0 the suffix is empty.
  if (suffix_unicode)
    tail = text_at(suffix_unicode, true, "unicode path suffix");
  else if (suffix)
    tail = text_at(suffix, false, "path suffix");
  else
    tail = std::wstring();
  if (!tail)
    return false;
  // Only a share name gets a backslash before a non-empty suffix: "\\srv\share" and "dir\a.txt"
  // give "\\srv\share\dir\a.txt". A local base path is joined as it stands.
  if (!tail->empty() && (flags & kCommonNetworkRelativeLink) && !(flags & kVolumeIdAndLocalBasePath))
    path += L"\\";
  // The two parts are joined as UTF-16 units, as Windows joins them: a base that ends in half of a
  // surrogate pair and a suffix that starts with the other half make one character.
  std::vector<uint8_t> units;
  internal::AppendUtf16Le(path + *tail, &units);
  *target = internal::DecodeUtf16Le(units.data(), units.size() / 2, /*stop_at_nul=*/false);
  return true;
}

}  // namespace

// Checks the five counted strings. The target is not among them because it is stored in LinkInfo
// or the fixed-size block.
bool ShellLink::Fits(std::string* reason) const {
  const std::pair<const char*, const std::wstring*> strings[] = {
      {"description", &description_},          {"relative path", &relative_path_},
      {"working folder", &working_directory_}, {"arguments", &arguments_},
      {"icon location", &icon_location_},
  };
  for (const auto& [name, text] : strings) {
    // Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as 2.
    const size_t units = Utf16Length(*text);
    if (units > kMaxStringUnits) {
      *reason = std::string("the ") + name + " are " + std::to_string(units) +
                " UTF-16 units long; a shortcut holds at most " + std::to_string(kMaxStringUnits);
      return false;
    }
  }
  return true;
}

// Returns an empty vector when a string does not fit. Save checks Fits itself first so that it can
// report why.
std::vector<uint8_t> ShellLink::Serialize() const {
  std::string reason;
  if (!Fits(&reason))
    return {};
  // A drive path goes into LinkInfo, any other non-empty target into the environment block, and an
  // empty target into neither.
  const bool has_link_info = IsDrivePath(target_path_);
  const bool has_environment_block = !has_link_info && !target_path_.empty();
  // Strings are always written as UTF-16, so Parse reads them back as Unicode.
  uint32_t flags = kIsUnicode;
  if (has_link_info)
    flags |= kHasLinkInfo;
  // Readers look for the environment block only when the header announces it.
  if (has_environment_block)
    flags |= kHasExpString;
  if (!description_.empty())
    flags |= kHasName;
  if (!relative_path_.empty())
    flags |= kHasRelativePath;
  if (!working_directory_.empty())
    flags |= kHasWorkingDir;
  if (!arguments_.empty())
    flags |= kHasArguments;
  if (!icon_location_.empty())
    flags |= kHasIconLocation;

  // The fixed header, written in place: times, target size, hot key and the reserved fields stay 0
  // (unknown or unused).
  std::vector<uint8_t> out(kHeaderSize, 0);
  // Only reserves capacity; the size stays at the 76 header bytes.
  out.reserve(1024);
  // Offsets follow the order Parse reads: size 0, class id 4, flags 20, attributes 24, three
  // 8-byte times 28 to 51, file size 52, icon index 56, show command 60, hot key 64, reserved
  // bytes 66 to 75.
  SetU32(&out, 0, kHeaderSize);
  std::memcpy(out.data() + 4, kLinkClsid, sizeof(kLinkClsid));
  SetU32(&out, 20, flags);
  SetU32(&out, 24, target_path_.empty() ? 0 : kFileAttributeArchive);
  // A negative icon index is stored as its two's-complement bits, and Parse casts it back to
  // int32_t.
  SetU32(&out, 56, static_cast<uint32_t>(icon_index_));
  SetU32(&out, 60, show_command_);

  if (has_link_info) {
    const size_t start = out.size();
    const auto machine = CurrentMachine();
    // The drive is looked up by its upper-case letter. An unknown drive is given the
    // no-root-directory type.
    const DriveConfig* drive = machine->FindDrive(ToUpperInvariant(target_path_[0]));
    const uint32_t drive_type = static_cast<uint32_t>(drive ? drive->type : DriveType::kNoRootDirectory);
    // The 0x24-byte header is first written as zeros and filled in below, once the offsets of the
    // parts laid out after it, measured from start, are known.
    out.resize(start + kLinkInfoHeaderWithUnicode, 0);
    const size_t volume = out.size() - start;
    // 0x11 covers the four 16 bytes of fields plus a one-byte empty label, which the label offset
    // 0x10 points at.
    PutU32(&out, 0x11);  // VolumeID: 16 bytes of fields and an empty label.
    PutU32(&out, drive_type);
    PutU32(&out, 0);     // Serial number.
    PutU32(&out, 0x10);  // Label offset.
    out.push_back(0);
    const size_t base = out.size() - start;
    // Both an ANSI and a UTF-16 copy are written; Parse uses the UTF-16 one because its offset is
    // non-zero.
    const std::string ansi = WideToAnsi(target_path_);
    out.insert(out.end(), ansi.begin(), ansi.end());
    out.push_back(0);
    // The ANSI suffix is one zero byte and the UTF-16 suffix one zero unit, so both suffixes are
    // empty.
    const size_t suffix = out.size() - start;
    out.push_back(0);
    const size_t base_unicode = out.size() - start;
    internal::AppendUtf16Le(target_path_, &out);
    PutU16(&out, 0);
    const size_t suffix_unicode = out.size() - start;
    PutU16(&out, 0);
    // The total LinkInfo size is written last, into its first field, once the structure is
    // complete.
    SetU32(&out, start, static_cast<uint32_t>(out.size() - start));
    SetU32(&out, start + 4, kLinkInfoHeaderWithUnicode);
    SetU32(&out, start + 8, kVolumeIdAndLocalBasePath);
    SetU32(&out, start + 12, static_cast<uint32_t>(volume));
    SetU32(&out, start + 16, static_cast<uint32_t>(base));
    // No network link: that offset stays 0, and only the local-path flag is set above.
    SetU32(&out, start + 20, 0);
    SetU32(&out, start + 24, static_cast<uint32_t>(suffix));
    SetU32(&out, start + 28, static_cast<uint32_t>(base_unicode));
    SetU32(&out, start + 32, static_cast<uint32_t>(suffix_unicode));
  }

  // This order must match Parse's strings array. Each string is a 16-bit unit count followed by
  // its units, with no terminator.
  for (const std::wstring* text :
       {&description_, &relative_path_, &working_directory_, &arguments_, &icon_location_}) {
    if (text->empty())
      continue;
    std::vector<uint8_t> units;
    internal::AppendUtf16Le(*text, &units);
    // Fits has already checked the count, so it cannot lose bits in 16.
    PutU16(&out, static_cast<uint32_t>(units.size() / 2));
    out.insert(out.end(), units.begin(), units.end());
  }

  if (has_environment_block) {
    // A target without a drive letter has no LinkInfo form; it goes into the fixed fields of the
    // environment-variable block, which hold 259 characters and a terminator.
    PutU32(&out, kEnvironmentBlockSize);
    PutU32(&out, kEnvironmentBlockSignature);
    // At most 259 bytes are kept and the field is padded with zeros to 260, so the last byte is
    // always a terminator.
    std::string ansi = WideToAnsi(target_path_).substr(0, kEnvironmentFieldChars - 1);
    ansi.resize(kEnvironmentFieldChars, '\0');
    out.insert(out.end(), ansi.begin(), ansi.end());
    std::vector<uint8_t> units;
    internal::AppendUtf16Le(target_path_, &units);
    // resize both pads and truncates to 520 bytes. Forcing the last unit to zero means a target of
    // 260 or more units loses its tail.
    units.resize(kEnvironmentFieldChars * 2, 0);
    units[units.size() - 1] = units[units.size() - 2] = 0;
    out.insert(out.end(), units.begin(), units.end());
  }
  // A zero-sized block; Parse stops at any block size below 4.
  PutU32(&out, 0);  // Terminal block.
  return out;
}

// Fills a local link and assigns it to *this only on success, so a failed parse leaves every field
// except error_ unchanged.
bool ShellLink::Parse(const uint8_t* data, size_t size) {
  Reader r(data, size);
  ShellLink link;
  auto fail = [&](const std::string& reason) {
    error_ = reason;
    return false;
  };
  uint32_t header = 0, flags = 0, attributes = 0, file_size = 0, icon_index = 0, show = 0, hot_key = 0;
  if (!r.U32("header size", &header))
    return fail(r.error());
  // The size field is checked before the length, so a non-link file is reported as such rather
  // than as truncated.
  if (header != kHeaderSize)
    return fail("not a shell link: header size " + std::to_string(header));
  if (size < kHeaderSize)
    return fail("truncated: the header needs 76 bytes, file has " + std::to_string(size));
  const uint8_t* clsid = r.Bytes(16, "class id");
  if (!clsid || std::memcmp(clsid, kLinkClsid, sizeof(kLinkClsid)) != 0)
    return fail("not a shell link: wrong class id");
  // The 24 bytes are three 8-byte times, and the 10 reserved bytes end the 76-byte header.
  if (!r.U32("link flags", &flags) || !r.U32("file attributes", &attributes) || !r.Skip(24, "file times") ||
      !r.U32("file size", &file_size) || !r.U32("icon index", &icon_index) || !r.U32("show command", &show) ||
      !r.U16("hot key", &hot_key) || !r.Skip(10, "reserved fields"))
    return fail(r.error());
  // Stored unsigned and cast back to the signed index.
  link.icon_index_ = static_cast<int32_t>(icon_index);
  link.show_command_ = show;

  if (flags & kHasLinkTargetIdList) {
    uint32_t list_size = 0;
    // The item-id list is a 16-bit size followed by that many bytes, and it is skipped whole.
    if (!r.U16("item-id list size", &list_size) || !r.Skip(list_size, "item-id list"))
      return fail(r.error());
  }
  if ((flags & kHasLinkInfo) && !(flags & kForceNoLinkInfo)) {
    // Taken before the size field is read, so ParseLinkInfo sees the whole structure from its
    // first byte.
    const size_t start = r.pos();
    uint32_t info_size = 0;
    if (!r.U32("LinkInfo size", &info_size))
      return fail(r.error());
    if (info_size < kLinkInfoHeaderMinimum)
      return fail("bad LinkInfo: size " + std::to_string(info_size));
    // start never exceeds size, so size - start cannot wrap.
    if (info_size > size - start)
      return fail("truncated: LinkInfo of " + std::to_string(info_size) + " bytes at offset " +
                  std::to_string(start) + ", file has " + std::to_string(size));
    std::string reason;
    if (!ParseLinkInfo(data + start, info_size, &link.target_path_, &reason))
      return fail(reason);
    // The size field has already been consumed, hence info_size - 4. info_size is at least 0x1C
    // here, so it cannot wrap.
    if (!r.Skip(info_size - 4, "LinkInfo"))
      return fail(r.error());
  }

  // Without the flag, counts are in bytes and the text is converted with AnsiToWide.
  const bool unicode = flags & kIsUnicode;
  const std::pair<uint32_t, std::wstring*> strings[] = {
      {kHasName, &link.description_},
      {kHasRelativePath, &link.relative_path_},
      {kHasWorkingDir, &link.working_directory_},
      {kHasArguments, &link.arguments_},
      {kHasIconLocation, &link.icon_location_},
  };
  for (const auto& [flag, text] : strings) {
    if (!(flags & flag))
      continue;
    uint32_t count = 0;
    if (!r.U16("string length", &count))
      return fail(r.error());
    // count is at most 0xFFFF, so count * 2 fits easily in uint32_t.
    const uint8_t* chars = r.Bytes(unicode ? count * 2 : count, "string data");
    if (!chars)
      return fail(r.error());
    *text = unicode ? internal::DecodeUtf16Le(chars, count, /*stop_at_nul=*/false)
                    : AnsiToWide(std::string_view(reinterpret_cast<const char*>(chars), count));
  }

  // Extra data blocks up to the terminal block (a size below 4). Only the environment block
  // matters here: it names the target when there is no LinkInfo.
  while (r.remaining() >= 4) {
    const size_t start = r.pos();
    uint32_t block_size = 0;
    if (!r.U32("extra data size", &block_size))
      return fail(r.error());
    // A size below 4 is the terminal block and ends the list.
    if (block_size < 4)
      break;
    // Sizes from 4 to 7 cannot hold a signature and are refused along with blocks that run past
    // the file.
    if (block_size < 8 || block_size > size - start)
      return fail("truncated: extra data block of " + std::to_string(block_size) + " bytes at offset " +
                  std::to_string(start) + ", file has " + std::to_string(size));
    uint32_t signature = 0;
    if (!r.U32("extra data signature", &signature))
      return fail(r.error());
    // Only an exact-size block is used, so the fixed field offsets hold, and only when LinkInfo
    // gave no target.
    if (signature == kEnvironmentBlockSignature && block_size == kEnvironmentBlockSize &&
        link.target_path_.empty()) {
      // The UTF-16 field follows the 4-byte size, the 4-byte signature and the 260 ANSI bytes, so
      // it begins 268 bytes into the block.
      const uint8_t* unicode_field = data + start + 8 + kEnvironmentFieldChars;
      // A field with no terminator within its 520 bytes is ignored, and the target stays empty.
      if (auto text = Utf16At(unicode_field, unicode_field + kEnvironmentFieldChars * 2))
        link.target_path_ = *text;
    }
    // The field was read by pointer rather than through r, so the rest of the block after size and
    // signature is skipped here.
    if (!r.Skip(block_size - 8, "extra data block"))
      return fail(r.error());
  }

  // Cleared before the move so a successful parse leaves no earlier message behind.
  link.error_.clear();
  *this = std::move(link);
  return true;
}

bool ShellLink::Save(std::wstring_view link_path) {
  std::string reason;
  // Checked here rather than left to Serialize, so error_ can give the reason and no file is
  // touched.
  if (!Fits(&reason)) {
    // Written anyway, the count would wrap and every later field would be read from the wrong
    // place: no file at all is the honest result.
    error_ = "cannot write " + WideToUtf8(link_path) + ": " + reason;
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  const std::vector<uint8_t> bytes = Serialize();
  File file;
  // kCreateAlways replaces any existing file at the path.
  if (!file.Open(link_path, FileAccess::kWrite, FileShare::kNone, CreateDisposition::kCreateAlways)) {
    error_ = "cannot create " + WideToUtf8(link_path) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // A failed Close is treated like a failed write.
  if (!file.Write(bytes.data(), bytes.size()) || !file.Close()) {
    error_ = "cannot write " + WideToUtf8(link_path) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  error_.clear();
  return true;
}

bool ShellLink::Load(std::wstring_view link_path) {
  File file;
  if (!file.Open(link_path, FileAccess::kRead, FileShare::kRead, CreateDisposition::kOpenExisting)) {
    error_ = "cannot open " + WideToUtf8(link_path) + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  const int64_t size = file.Size();
  // A negative size (a failed Size call) or one above kMaxFileSize is refused before any memory is
  // allocated.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) {
    error_ = "not a shell link: " + WideToUtf8(link_path) + " is " + std::to_string(size) + " bytes";
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t got = 0;
  // Reads until the buffer is full or Read returns 0 or less. A short read is parsed as far as it
  // got, and Parse then reports the truncation.
  while (got < bytes.size()) {
    const int64_t n = file.Read(bytes.data() + got, bytes.size() - got);
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  // Parse has already set error_, so only the last error is set here.
  if (!Parse(bytes.data(), bytes.size())) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  return true;
}

}  // namespace platform
