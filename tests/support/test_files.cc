/*
 * Temporary folders, whole-file reads and writes, and reproducible pseudo-random bytes for tests;
 * a file that cannot be opened reads as an empty string.
 */
#include "support/test_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace test_support {

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so on success `pattern` holds the new folder's name.
  if (!mkdtemp(pattern.data()))
    return std::string();
  return pattern;
}

void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  if (!path.empty())
    std::filesystem::remove_all(path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RandomBytes(size_t size, unsigned seed) {
  // mt19937's sequence is fixed by the standard, so the same seed and size give the same bytes on
  // every run; only the low byte of each 32-bit draw is kept.
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(generator() & 0xff);
  return bytes;
}

}  // namespace test_support
