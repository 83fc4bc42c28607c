// The machine's 7-Zip tool as the second and third extraction attempts run it: 7-Zip's recovery of
// what the decoder refuses, its refusal of anything that is not a 7z archive, and the machine's
// file locks on the files it replaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UI/extract_with_7za.h"
#include "UI/extract_with_decoder.h"
#include "UI/install/install_fixture.h"
#include "UI/install/test_archive.h"
#include "UI/package_install.h"
#include "base/ref_counted.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "sysutil/file_util.h"

namespace install_test {
namespace {

class SevenZipToolTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    sysutil::CreateFolderTree(std::wstring(kDataDir) + L"\\");
    sysutil::CreateFolderTree(std::wstring(kInstallDir) + L"\\");
    ASSERT_TRUE(sysutil::WriteResourceToFile(Tool(), L"APP", L"UN7ZA"));
  }

  static std::wstring Tool() { return std::wstring(kDataDir) + L"\\7za.exe"; }

  // Runs the tool as the installer does; its exit code.
  static int RunTool(const std::wstring& archive, std::string* error_text) {
    int exit_code = -1;
    install::ExtractWith7za(Tool(), archive, kInstallDir, 60000, error_text, &exit_code);
    return exit_code;
  }

  // The staging folder beside the install folder is gone after every run.
  void ExpectNoStagingLeft() {
    for (const auto& entry : std::filesystem::directory_iterator(DriveC() + "/Program Files"))
      EXPECT_EQ(entry.path().filename().string().rfind("~7za", 0), std::string::npos) << entry.path();
  }

  void ExpectBodies(const std::vector<TestEntry>& entries, const std::string& except = "") {
    for (const TestEntry& entry : entries) {
      if (entry.folder || entry.name == except)
        continue;
      EXPECT_EQ(ReadHostFile(DriveC() + "/Program Files/Corvane/" + entry.name), entry.body) << entry.name;
    }
  }
};

// An interrupted write leaves the start header zeroed: the decoder refuses it (CRC error), 7-Zip
// finds the header at the end and unpacks everything, and the installation goes on unseen.
TEST_F(SevenZipToolTest, AZeroedStartHeaderFailsTheDecoderAndIsRecoveredBySevenZip) {
  const std::vector<TestEntry> entries = ProductEntries();
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kLzma2));
  std::string bytes = ReadHostFile(Host(kPackage));
  bytes.replace(8, 24, std::string(24, '\0'));
  WriteHostFile(Host(kPackage), bytes);

  int code = 0;
  EXPECT_FALSE(install::ExtractWithDecoder(kPackage, kInstallDir, &code));
  EXPECT_EQ(code, install::kDecodeCrcError);
  EXPECT_TRUE(FilesUnder(kInstallDir).empty());

  auto run = base::MakeRefCounted<install::PackageInstall>(&window_, install::PackageInstall::Options());
  run->ExtractPackage();
  LogLines();
  run->Shutdown();
  EXPECT_EQ(window_.calls, std::vector<std::string>{"verified:1"});
  EXPECT_TRUE(Logged("Un7z failed:3, once again!"));
  EXPECT_TRUE(Logged("unzip exit_code::0"));
  EXPECT_EQ(FilesUnder(kInstallDir), FileNames(entries));
  ExpectBodies(entries);
  ExpectNoStagingLeft();
}

// A minimal PE image: headers and one section of raw data, 0x400 bytes in all.
std::string PeImage() {
  std::string image(0x400, '\0');
  image.replace(0, 2, "MZ");
  image[0x3C] = 0x40;
  image.replace(0x40, 4, std::string("PE\0\0", 4));
  image[0x46] = 1;              // One section, no optional header; its table follows at 0x58.
  image[0x58 + 16 + 1] = 0x02;  // Raw size 0x200 ...
  image[0x58 + 20 + 1] = 0x02;  // ... at 0x200.
  return image;
}

TEST_F(SevenZipToolTest, OnlySevenZipArchivesAreOpened) {
  const std::vector<TestEntry> entries = {{"bin/Corvane.exe", "product\n"}, {"data/a.txt", "a"}};
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kLzma2));
  const std::string package = ReadHostFile(Host(kPackage));
  const std::wstring program = std::wstring(kDataDir) + L"\\rwex64.exe";
  InstallProgram("bin/rwex64.exe", program);
  const std::string elf = ReadHostFile(Host(program));
  struct Case {
    const char* what;
    std::string bytes;
    bool opened;
  };
  const Case cases[] = {
      {"an ELF program (7-Zip alone would unpack its sections)", elf, false},
      {"an ELF program with a package appended", elf + package, true},
      {"a PE program", PeImage(), false},
      {"a PE program with a package appended", PeImage() + package, true},
      {"a text file", "not an archive\n", false},
      {"a package with its signature moved in", "x" + package, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sysutil::DeleteFolderContents(std::wstring(kInstallDir) + L"\\");
    const std::wstring file = std::wstring(kDataDir) + L"\\candidate.exe";
    WriteHostFile(Host(file), c.bytes);
    std::string error_text;
    const int exit_code = RunTool(file, &error_text);
    if (c.opened) {
      EXPECT_EQ(exit_code, 0) << error_text;
      EXPECT_EQ(FilesUnder(kInstallDir), FileNames(entries));
      ExpectBodies(entries);
    } else {
      EXPECT_EQ(exit_code, 2);
      EXPECT_EQ(error_text,
                "ERROR: C:\\ProgramData\\Corvane\\candidate.exe\r\nCan not open the file as archive\r\n");
      EXPECT_TRUE(FilesUnder(kInstallDir).empty());
    }
    ExpectNoStagingLeft();
  }
}

// A locked target file is left as it is and named in 7za's words; every other file arrives, a
// read-only one included (7za clears the attribute to replace it). The run also clears a staging
// folder that an ended run left.
TEST_F(SevenZipToolTest, ALockedFileIsReportedAndTheRestExtracted) {
  const std::vector<TestEntry> entries = ProductEntries();
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kLzma2));
  const std::wstring bin = std::wstring(kInstallDir) + L"\\bin\\";
  const std::wstring read_only = std::wstring(kInstallDir) + L"\\data\\lang\\en.ini";
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running ? "the image of a running program" : "a file opened without sharing");
    sysutil::DeleteFolderContents(std::wstring(kInstallDir) + L"\\");
    sysutil::CreateFolderTree(read_only.substr(0, read_only.rfind(L'\\') + 1));
    WriteHostFile(Host(read_only), "old");
    ASSERT_TRUE(platform::SetFileAttributes(read_only, platform::kFileAttributeReadOnly));

    platform::File open_lock;
    std::unique_ptr<platform::Process> product;
    std::wstring locked;
    const char* reason = nullptr;
    if (running) {
      locked = bin + L"Corvane.exe";
      InstallProgram("bin/Corvane.exe", locked);
      product = platform::Process::Launch(L"\"" + locked + L"\"", {});
      ASSERT_TRUE(product);
      reason = "Access is denied.";
    } else {
      locked = bin + L"adb.exe";
      ASSERT_TRUE(sysutil::CreateEmptyFile(locked));
      ASSERT_TRUE(open_lock.Open(locked, platform::FileAccess::kReadWrite, platform::FileShare::kNone,
                                 platform::CreateDisposition::kOpenExisting));
      reason = "The process cannot access the file because it is being used by another process.";
    }
    const std::string before = ReadHostFile(Host(locked));
    // A staging folder that a run ended at its time-out left behind (no process has that id).
    WriteHostFile(DriveC() + "/Program Files/~7za4194305.tmp/bin/left.exe", "left");

    std::string error_text;
    EXPECT_EQ(RunTool(kPackage, &error_text), 2);
    EXPECT_NE(error_text.find("ERROR: Can not delete output file : " + std::string(reason) +
                              " : C:\\Program Files\\Corvane\\bin\\" + (running ? "Corvane.exe" : "adb.exe") +
                              "\r\n"),
              std::string::npos)
        << error_text;
    EXPECT_EQ(ReadHostFile(Host(locked)), before);
    EXPECT_EQ(FilesUnder(kInstallDir), FileNames(entries));
    ExpectBodies(entries, running ? "bin/Corvane.exe" : "bin/adb.exe");
    ExpectNoStagingLeft();
    if (product) {
      product->Terminate();
      product->Wait(10000);
    }
  }
}

}  // namespace
}  // namespace install_test
