// 7z archives made by the tests with names and bytes of their choosing - including the unsafe names
// no archiver of ours would write - through libarchive's 7z writer.
#ifndef TESTS_UI_INSTALL_TEST_ARCHIVE_H_
#define TESTS_UI_INSTALL_TEST_ARCHIVE_H_

#include <string>
#include <vector>

namespace install_test {

struct TestEntry {
  std::string name;  // "/" separated, written as it stands.
  std::string body;  // Empty with `folder`.
  bool folder = false;
};

enum class Packing { kLzma2, kStored };

// Writes the archive to the host path; false (with a test failure) when libarchive refuses.
bool WriteTestArchive(const std::string& host_path, const std::vector<TestEntry>& entries, Packing packing);
// Flips one byte of `marker` inside the (stored) archive, so that its entry fails its CRC.
bool CorruptStoredBytes(const std::string& host_path, const std::string& marker);
// A small product-like package: bin/Corvane.exe, bin/adb.exe, engine files and data.
std::vector<TestEntry> ProductEntries();
// The relative paths of the file entries, sorted ("bin/Corvane.exe", ...).
std::vector<std::string> FileNames(const std::vector<TestEntry>& entries);

}  // namespace install_test

#endif  // TESTS_UI_INSTALL_TEST_ARCHIVE_H_
