/*
 * Unpacks a 7z archive by running libarchive over a machine file. ArchiveSource and its read, seek
 * and skip callbacks feed libarchive, OpenArchive wires them up, and ExtractArchive walks the
 * headers in order, handing each entry inside the range to an Extraction. Extraction turns each
 * name into a checked output path through OutputPathFor, creates missing parent folders once per
 * run, and streams the entry's data into a new file before applying its attributes. Every stop
 * lands in the shared ExtractResult as code, path and message, and the hooks decide whether a
 * refused name or an uncreatable file skips the entry or stops the run.
 */
#include "UI/internal/archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "UI/extract_with_decoder.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/win32_errors.h"

namespace install::internal {
namespace {

// Archive reads go through the machine in pieces of this size.
constexpr size_t kReadPiece = 1024 * 1024;

// The archive file as libarchive reads it: a machine file opened for shared reading.
struct ArchiveSource {
  // Both callers declare the ArchiveSource before the ArchivePtr, so the archive handle is freed
  // before this file closes.
  platform::File file;
  // One read piece; ReadSource hands libarchive a pointer into it, so its bytes are valid only
  // until the next read callback.
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kReadPiece);
  // Mirrors the file offset: advanced by each positive read and set by each successful seek;
  // SEEK_CUR and skips are computed from it.
  int64_t position = 0;
  // Taken once at open; SEEK_END and the skip clamp depend on it.
  int64_t size = 0;
};

// Returns what the file read returns: a positive count advances position, while 0 or a negative
// value leaves it unchanged and goes to libarchive as end of data or failure.
la_ssize_t ReadSource(archive*, void* client, const void** data) {
  auto* source = static_cast<ArchiveSource*>(client);
  const int64_t n = source->file.Read(source->buffer.data(), source->buffer.size());
  *data = source->buffer.data();
  if (n > 0)
    source->position += n;
  return n;
}

// Resolves whence against the tracked position or size; e.g. SEEK_CUR with offset -100 at position
// 500 targets 400. A negative target or a failed file seek returns ARCHIVE_FATAL and leaves
// position untouched.
la_int64_t SeekSource(archive*, void* client, la_int64_t offset, int whence) {
  auto* source = static_cast<ArchiveSource*>(client);
  int64_t to = offset;
  if (whence == SEEK_CUR)
    to = source->position + offset;
  else if (whence == SEEK_END)
    to = source->size + offset;
  if (to < 0 || !source->file.Seek(to))
    return ARCHIVE_FATAL;
  source->position = to;
  return to;
}

// Skips by seeking forward, clamped to the file size: at position 900 in a 1000-byte file, a
// request of 300 moves to 1000 and reports 100. A failed seek reports 0 bytes skipped.
la_int64_t SkipSource(archive* a, void* client, la_int64_t request) {
  auto* source = static_cast<ArchiveSource*>(client);
  const int64_t from = source->position;
  const int64_t to = std::min<int64_t>(from + request, source->size);
  if (SeekSource(a, client, to, SEEK_SET) < 0)
    return 0;
  return to - from;
}

// Frees the handle through archive_read_free, so ArchivePtr releases it on every return path,
// including a failed open.
struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// Opens the archive for reading: 7z only. Null with `code` set when it cannot be opened.
ArchivePtr OpenArchive(std::wstring_view path, ArchiveSource* source, int* code) {
  // Read/write sharing keeps other handles on the archive from blocking this open.
  if (!source->file.Open(path, platform::FileAccess::kRead, platform::FileShare::kReadWrite,
                         platform::CreateDisposition::kOpenExisting)) {
    *code = kDecodeCannotOpen;
    return nullptr;
  }
  // Recorded before libarchive opens, since archive_read_open1 can already call the seek and skip
  // callbacks.
  source->size = source->file.Size();
  ArchivePtr a(archive_read_new());
  if (!a) {
    *code = kDecodeOutOfMemory;
    return nullptr;
  }
  // Only 7z is registered, so any other format fails archive_read_open1 and becomes
  // kDecodeCannotOpen.
  archive_read_support_format_7zip(a.get());
  // The callbacks get `source` as their client pointer, so the caller's ArchiveSource must outlive
  // the returned handle.
  archive_read_set_callback_data(a.get(), source);
  archive_read_set_read_callback(a.get(), ReadSource);
  archive_read_set_seek_callback(a.get(), SeekSource);
  archive_read_set_skip_callback(a.get(), SkipSource);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) {
    *code = archive_errno(a.get()) == ENOMEM ? kDecodeOutOfMemory : kDecodeCannotOpen;
    return nullptr;
  }
  *code = kDecodeOk;
  return a;
}

// The decoder's code for a failed read of entry data.
int CodeForReadError(archive* a) {
  // Out of memory is checked first; then "nsupported" (either capitalisation) or "not supported"
  // in the text gives kDecodeUnsupported, and every other failure, including a missing text,
  // counts as a CRC error.
  if (archive_errno(a) == ENOMEM)
    return kDecodeOutOfMemory;
  const char* text = archive_error_string(a);
  if (text && (std::strstr(text, "nsupported") || std::strstr(text, "not supported")))
    return kDecodeUnsupported;
  return kDecodeCrcError;
}

// kDecodeOk and any code without a fixed message give an empty string, like a successful result's
// message.
const char* MessageFor(int code) {
  switch (code) {
    case kDecodeCannotOpen:
      return "can not open input file";
    case kDecodeOutOfMemory:
      return "can not allocate memory";
    case kDecodeCrcError:
      return "CRC error";
    case kDecodeUnsupported:
      return "decoder doesn't support this archive";
    default:
      return "";
  }
}

// The entry's Windows attributes as the archive records them (read-only, hidden, system).
uint32_t AttributesOf(archive_entry* entry) {
  // Combines the fflags text with the mode: a mode with no write bit for anyone also means
  // read-only, e.g. 0444 gives read-only without any flag. A result of 0 makes WriteFile skip
  // setting attributes.
  uint32_t attributes = 0;
  if (const char* flags = archive_entry_fflags_text(entry)) {
    if (std::strstr(flags, "rdonly"))
      attributes |= platform::kFileAttributeReadOnly;
    if (std::strstr(flags, "hidden"))
      attributes |= platform::kFileAttributeHidden;
    if (std::strstr(flags, "system"))
      attributes |= platform::kFileAttributeSystem;
  }
  if ((archive_entry_mode(entry) & 0222) == 0)
    attributes |= platform::kFileAttributeReadOnly;
  return attributes;
}

// Prefers the wide name; the narrow fallback widens each byte as is, and a name with neither form
// becomes empty, which OutputPathFor refuses as "empty name".
std::wstring EntryName(archive_entry* entry) {
  if (const wchar_t* wide = archive_entry_pathname_w(entry))
    return wide;
  const char* narrow = archive_entry_pathname(entry);
  return narrow ? std::wstring(narrow, narrow + std::strlen(narrow)) : std::wstring();
}

// Borrows the target, hooks and caller's ExtractResult, so ExtractArchive keeps all three alive
// through its loop; made_folders_ lasts across entries.
class Extraction {
 public:
  Extraction(std::wstring_view target, const ExtractHooks& hooks, ExtractResult* result)
      : target_(target), hooks_(hooks), result_(result) {}

  // False when the run stops.
  // Creates every missing folder between the target and the entry's own folder; folders made (or
  // found) earlier in the run are not asked for again.
  void CreateParentFolders(const std::wstring& path) {
    // Scanning starts past the target's length, so the target and its parents are never created.
    // E.g. target C:\t and path C:\t\a\b\f.txt create C:\t\a, then C:\t\a\b.
    for (size_t at = path.find(L'\\', target_.size() + 1); at != std::wstring::npos;
         at = path.find(L'\\', at + 1)) {
      std::wstring folder = path.substr(0, at);
      // insert(...).second is true only for a folder not met before in this run, so each folder is
      // created at most once.
      if (made_folders_.insert(folder).second)
        platform::CreateDirectory(folder);
    }
  }

  // Returns false only when the run must stop; a refused name that a hook skips still returns
  // true.
  bool Entry(archive* a, archive_entry* entry) {
    const char* why = nullptr;
    const std::wstring name = EntryName(entry);
    const std::wstring path = OutputPathFor(target_, name, &why);
    if (path.empty())
      return Refused(name, why);
    if (archive_entry_filetype(entry) == AE_IFDIR) {
      // The added separator makes the folder's own full path count as a parent, so
      // CreateParentFolders creates it too.
      CreateParentFolders(path + L"\\");
      return true;
    }
    CreateParentFolders(path);
    return WriteFile(a, entry, path);
  }

 private:
  // With no on_refused_name hook, or when it answers kStop, the run ends with kDecodeOutputFailed
  // and the entry name, not a path, as failed_path; a skip counts one failure.
  bool Refused(const std::wstring& name, const char* why) {
    if (hooks_.on_refused_name && hooks_.on_refused_name(name, why) == OnOutputFailure::kSkipEntry) {
      ++result_->failures;
      return true;
    }
    return Stop(kDecodeOutputFailed, name, why);
  }

  // Fills the shared result and returns false, so callers can return Stop(...) directly.
  bool Stop(int code, const std::wstring& path, const char* message) {
    result_->code = code;
    result_->failed_path = path;
    result_->message = message;
    return false;
  }

  bool WriteFile(archive* a, archive_entry* entry, const std::wstring& path) {
    platform::File out;
    if (!out.Open(path, platform::FileAccess::kWrite, platform::FileShare::kRead,
                  platform::CreateDisposition::kCreateAlways)) {
      // Read right after the failed open, before the hook runs, so the hook gets the open's own
      // error.
      const uint32_t error = platform::GetLastError();
      if (hooks_.on_create_failed && hooks_.on_create_failed(path, error) == OnOutputFailure::kSkipEntry) {
        ++result_->failures;
        return true;
      }
      return Stop(kDecodeOutputFailed, path, "can not open output file");
    }
    for (;;) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(a, &block, &size, &offset);
      if (status == ARCHIVE_EOF)
        break;
      // A warning while reading data is the archive library's way of reporting a CRC mismatch.
      if (status != ARCHIVE_OK) {
        const int code = CodeForReadError(a);
        return Stop(code, path, MessageFor(code));
      }
      const auto* bytes = static_cast<const unsigned char*>(block);
      // Writes each block in pieces of at most kDecoderWritePiece; bytes_written grows only for
      // pieces the file accepted, so after a failed write it holds the bytes written before it.
      for (size_t done = 0; done < size;) {
        const size_t piece = std::min(size - done, kDecoderWritePiece);
        if (!out.Write(bytes + done, piece))
          return Stop(kDecodeOutputFailed, path, "can not write output file");
        done += piece;
        result_->bytes_written += piece;
      }
    }
    if (!out.Close())
      return Stop(kDecodeOutputFailed, path, "can not close output file");
    // Attributes follow a successful close; the result of SetFileAttributes is not checked.
    if (const uint32_t attributes = AttributesOf(entry))
      platform::SetFileAttributes(path, attributes);
    return true;
  }

  // A view into the caller's string, valid only for the run.
  std::wstring_view target_;
  std::unordered_set<std::wstring> made_folders_;
  const ExtractHooks& hooks_;
  ExtractResult* result_;
};

}  // namespace

std::wstring OutputPathFor(std::wstring_view target, std::wstring_view entry_name, const char** why) {
  std::wstring name(entry_name);
  // Separators are unified first, so "a/../b" is checked as "a\..\b" and refused.
  for (wchar_t& c : name) {
    if (c == L'/')
      c = L'\\';
  }
  if (name.empty()) {
    *why = "empty name";
    return {};
  }
  // A leading separator or a colon as second character counts as absolute, e.g. "\x" or "C:x".
  if (name[0] == L'\\' || (name.size() > 1 && name[1] == L':')) {
    *why = "absolute name";
    return {};
  }
  size_t start = 0;
  // Visits every part between separators, including an empty last part; start = size() + 1 ends
  // the loop. Only a part exactly ".." is refused, so "..a" and "." pass.
  while (start <= name.size()) {
    size_t end = name.find(L'\\', start);
    if (end == std::wstring::npos)
      end = name.size();
    const std::wstring_view part(name.data() + start, end - start);
    if (part == L"..") {
      *why = "name climbs out of the target";
      return {};
    }
    start = end + 1;
  }
  std::wstring path(target);
  if (!path.empty() && path.back() != L'\\')
    path += L'\\';
  path += name;
  // Trailing separators are dropped, so a folder entry "d/" yields target\d.
  while (!path.empty() && path.back() == L'\\')
    path.pop_back();
  // The path and its terminator must fit the buffer.
  if (path.size() + 1 > kDecoderPathBufferChars) {
    *why = "output path too long";
    return {};
  }
  return path;
}

ExtractResult ExtractArchive(std::wstring_view archive_path,
                             std::wstring_view target,
                             const ExtractHooks& hooks,
                             EntryRange range) {
  ExtractResult result;
  ArchiveSource source;
  ArchivePtr a = OpenArchive(archive_path, &source, &result.code);
  if (!a) {
    result.message = MessageFor(result.code);
    return result;
  }
  Extraction extraction(target, hooks, &result);
  // count 0 means no upper bound. E.g. first 3, count 2 extracts indices 3 and 4 and stops on
  // reading index 5.
  const size_t end = range.count ? range.first + range.count : static_cast<size_t>(-1);
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF)
      break;
    // A header read with a warning is still extracted; any other status ends the run with a
    // read-error code, keeping what was already written.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      result.code = CodeForReadError(a.get());
      result.message = MessageFor(result.code);
      break;
    }
    // Counts every header read, including skipped ones and the one that meets the range end.
    const size_t index = result.entries_seen++;
    if (index < range.first)
      continue;
    if (index >= end)
      break;
    // On a stop the code, path and message are already in result.
    if (!extraction.Entry(a.get(), entry))
      break;
  }
  return result;
}

// Appends to whatever sizes already holds; returns true only when the header walk reached the end,
// so a failed header leaves a partial list and false.
bool ListEntrySizes(std::wstring_view archive_path, std::vector<uint64_t>* sizes) {
  ArchiveSource source;
  int code = 0;
  ArchivePtr a = OpenArchive(archive_path, &source, &code);
  if (!a)
    return false;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN)
    sizes->push_back(
        archive_entry_filetype(entry) == AE_IFDIR ? 0 : static_cast<uint64_t>(archive_entry_size(entry)));
  return status == ARCHIVE_EOF;
}

}  // namespace install::internal
