// Files and folders for tests: a private temporary folder, whole-file reads and writes, and a fixed
// pseudo-random byte sequence to serve as a package.
#ifndef TESTS_SUPPORT_TEST_FILES_H_
#define TESTS_SUPPORT_TEST_FILES_H_

#include <cstddef>
#include <string>

namespace test_support {

// A new folder under the system's temporary folder ("" when it cannot be made).
std::string MakeTempFolder();
// Removes the folder and everything in it; an empty path does nothing.
void RemoveFolder(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// `size` bytes of a fixed pseudo-random sequence.
std::string RandomBytes(size_t size, unsigned seed = 7);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_FILES_H_
