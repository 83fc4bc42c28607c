/*
 * Builds 7z test archives from in-memory entries through libarchive's writer, damages a stored
 * archive by flipping one byte, and supplies a sample package with its sorted file names.
 * CorruptStoredBytes only finds its marker in archives written with Packing::kStored, where entry
 * bodies sit in the file as raw bytes.
 */
#include "UI/install/test_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace install_test {

bool WriteTestArchive(const std::string& host_path, const std::vector<TestEntry>& entries, Packing packing) {
  std::filesystem::create_directories(std::filesystem::path(host_path).parent_path());
  archive* a = archive_write_new();
  archive_write_set_format_7zip(a);
  // "store" keeps each body verbatim in the file so a marker can be located later, while "lzma2"
  // compresses it.
  archive_write_set_format_option(a, "7zip", "compression", packing == Packing::kStored ? "store" : "lzma2");
  bool ok = archive_write_open_filename(a, host_path.c_str()) == ARCHIVE_OK;
  for (const TestEntry& item : entries) {
    // After the first failing step the remaining entries are skipped, but the archive is still
    // closed below.
    if (!ok)
      break;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, item.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, item.folder ? 0755 : 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(item.body.size()));
    // Folders and empty files skip the data write, and a short write counts as failure.
    ok = archive_write_header(a, entry) == ARCHIVE_OK &&
         (item.body.empty() || archive_write_data(a, item.body.data(), item.body.size()) ==
                                   static_cast<la_ssize_t>(item.body.size()));
    archive_entry_free(entry);
  }
  // Close is evaluated first so it always runs, and its result is combined with any earlier
  // failure.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  EXPECT_TRUE(ok) << archive_error_string(a);
  archive_write_free(a);
  return ok;
}

bool CorruptStoredBytes(const std::string& host_path, const std::string& marker) {
  std::string bytes;
  {
    std::ifstream in(host_path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  // A missing or unreadable file reads as empty, so the find fails and false is returned.
  const size_t at = bytes.find(marker);
  if (at == std::string::npos)
    return false;
  // Only the first occurrence changes; XOR with 0x20 flips one bit, so 'e' (0x65) becomes 'E'
  // (0x45).
  bytes[at] ^= 0x20;
  std::ofstream(host_path, std::ios::binary | std::ios::trunc) << bytes;
  return true;
}

std::vector<TestEntry> ProductEntries() {
  return {
      {"bin", "", true},
      {"bin/Corvane.exe", "product executable\n"},
      {"bin/adb.exe", "android debug bridge\n"},
      {"bin/Corvane_unload.exe", "uninstaller\n"},
      {"data/lang/en.ini", std::string(20000, 'e')},
      {"data/res/big.bin", std::string(300000, 'r')},
      {"engine/readme.txt", "engine files\n"},
  };
}

std::vector<std::string> FileNames(const std::vector<TestEntry>& entries) {
  std::vector<std::string> names;
  for (const TestEntry& entry : entries) {
    if (!entry.folder)
      names.push_back(entry.name);
  }
  // The sort gives a fixed order to compare against, whatever order the entries were written in.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace install_test
