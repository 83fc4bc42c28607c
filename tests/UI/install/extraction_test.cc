// The package extraction against real archives: the decoder, the machine's 7-Zip tool and their
// judge, with locked files, damaged data, unsafe names and a 7-Zip run that hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "UI/extract_with_7za.h"
#include "UI/extract_with_decoder.h"
#include "UI/install/install_fixture.h"
#include "UI/install/test_archive.h"
#include "UI/package_install.h"
#include "base/ref_counted.h"
#include "platform/file.h"
#include "platform/process_snapshot.h"
#include "platform/text_encoding.h"
#include "sysutil/file_util.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;

const std::wstring kErrFolder = L"C:\\Users\\user\\AppData\\Local\\Tamber\\BrisvelInstallPack";

class ExtractionTest : public InstallTest {
 protected:
  // Runs ExtractPackage (on this thread: there is no file loop) and delivers its window calls.
  void Extract(install::PackageInstall::Options options = {}) {
    auto run = base::MakeRefCounted<install::PackageInstall>(&window_, std::move(options));
    run->ExtractPackage();
    LogLines();
    run->Shutdown();
  }

  // Holds the machine file locked (opened without sharing) until the test ends.
  void Lock(const std::wstring& path) {
    ASSERT_TRUE(sysutil::CreateEmptyFile(path));
    ASSERT_TRUE(lock_.Open(path, platform::FileAccess::kReadWrite, platform::FileShare::kNone,
                           platform::CreateDisposition::kOpenExisting));
  }

  // A 7-Zip stand-in: a script written where the installer puts the tool.
  static install::PackageInstall::Options WithStandIn(const std::string& script, int64_t timeout_ms = 60000) {
    install::PackageInstall::Options options;
    options.seven_zip_timeout_ms = timeout_ms;
    options.write_seven_zip = [script](const std::wstring& path) {
      WriteHostFile(Host(path), "#!/bin/sh\n" + script);
      return true;
    };
    return options;
  }

  platform::File lock_;
};

TEST_F(ExtractionTest, AGoodPackageIsUnpackedByTheDecoder) {
  const std::vector<TestEntry> entries = ProductEntries();
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kLzma2));
  Extract();
  EXPECT_EQ(window_.calls, std::vector<std::string>{"verified:1"});
  EXPECT_EQ(FilesUnder(kInstallDir), FileNames(entries));
  EXPECT_EQ(ReadHostFile(Host(std::wstring(kInstallDir) + L"\\data\\res\\big.bin")),
            std::string(300000, 'r'));
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(log.front(), "kill process");
  EXPECT_TRUE(Logged("Start Extract File"));
  EXPECT_TRUE(Logged("C:\\Program Files\\Corvane is not exist and create it"));
  EXPECT_TRUE(
      Logged("Create release path\xA3\xBA"
             "C:\\Program Files\\Corvane"));
  EXPECT_TRUE(Logged("Un7z start"));
  EXPECT_FALSE(Logged("Un7z failed:0, once again!"));
}

TEST_F(ExtractionTest, ADamagedPackageFailsTheDecoderAndGoesToSevenZipUnseen) {
  std::vector<TestEntry> entries = ProductEntries();
  entries.push_back({"data/marked.txt", "MARKER-OF-DAMAGE"});
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kStored));
  ASSERT_TRUE(CorruptStoredBytes(Host(kPackage), "MARKER-OF-DAMAGE"));
  int code = 0;
  sysutil::CreateFolderTree(std::wstring(kInstallDir) + L"\\");
  EXPECT_FALSE(install::ExtractWithDecoder(kPackage, kInstallDir, &code));
  EXPECT_EQ(code, install::kDecodeCrcError);

  // 7-Zip (a stand-in that succeeds) takes over; the user sees no prompt.
  Extract(WithStandIn("exit 0\n"));
  EXPECT_EQ(window_.calls, std::vector<std::string>{"verified:1"});
  EXPECT_TRUE(Logged("Un7z failed:3, once again!"));
  EXPECT_TRUE(Logged("unzip exit_code::0"));
}

TEST_F(ExtractionTest, LockedFiles) {
  struct Case {
    const char* locked;  // Under the install folder.
    bool decoder_skips;
    bool installed;
    const char* judged;  // The judge's log line, if it runs.
  };
  const Case cases[] = {
      {"bin\\tamber_adb.exe", true, true, nullptr},
      {"bin\\Adb\\adb.exe", true, true, nullptr},
      {"bin\\adb.exe", false, true, "Can not delete:adb.exe,"},
      {"bin\\Corvane.exe", false, false, "Can not delete:Corvane.exe,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locked);
    TearDown();
    SetUp();
    std::vector<TestEntry> entries = ProductEntries();
    entries.push_back({"bin/tamber_adb.exe", "adb helper\n"});
    entries.push_back({"bin/Adb/adb.exe", "adb copy\n"});
    ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kLzma2));
    sysutil::CreateFolderTree(kErrFolder + L"\\");
    const std::wstring locked = std::wstring(kInstallDir) + L"\\" + platform::AnsiToWide(c.locked);
    Lock(locked);
    Extract();

    EXPECT_EQ(window_.calls, std::vector<std::string>{c.installed ? "verified:1" : "verified:0"});
    EXPECT_EQ(Logged("Un7z failed:11, once again!"), !c.decoder_skips);
    EXPECT_EQ(ReadHostFile(Host(locked)), "");  // Never replaced.
    if (c.judged) {
      EXPECT_TRUE(Logged(c.judged));
    }
    // The decoder names the file it could not create in err.txt; a skipped one is not named.
    const std::string err = ReadHostFile(Host(kErrFolder + L"\\err.txt"));
    EXPECT_EQ(err, c.decoder_skips ? "" : "file name is:" + platform::WideToAnsi(locked));
    // Everything else arrived (7-Zip carries on past a locked file), and the third attempt on our
    // own executable wrote nothing: no file but the package's.
    for (const std::string& name : FilesUnder(kInstallDir)) {
      const std::vector<std::string> expected = FileNames(entries);
      EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
    }
    EXPECT_EQ(FilesUnder(kInstallDir).size(), FileNames(entries).size());
    if (!c.installed) {
      // The judge logs the tool's whole error text (its line ends with the tool's CR).
      EXPECT_TRUE(
          Logged("err output:ERROR: Can not delete output file : The process cannot access the file because "
                 "it is being used by another process. : " +
                 platform::WideToAnsi(locked) + "\r"));
      const std::vector<std::string> log = LogLines();
      EXPECT_EQ(std::count(log.begin(), log.end(), "unzip exit_code::2"), 2) << "second and third attempt";
    }
    lock_.Close();
  }
}

TEST_F(ExtractionTest, UnsafeNamesAreRefusedByBothExtractors) {
  const std::string long_name = std::string(240, 'x') + "/" + std::string(240, 'y') + ".txt";
  struct Case {
    const char* what;
    std::string name;
    const char* why;
  };
  const Case cases[] = {
      {"climbs out", "bin/../../escaped.txt", "name climbs out of the target"},
      {"absolute", "/absolute.txt", "absolute name"},
      {"drive", "C:/Users/drive.txt", "absolute name"},
      {"too long", long_name, "output path too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(WriteTestArchive(Host(kPackage), {{c.name, "unsafe"}, {"ok.txt", "fine"}}, Packing::kLzma2));
    sysutil::CreateFolderTree(std::wstring(kInstallDir) + L"\\");
    int code = 0;
    EXPECT_FALSE(install::ExtractWithDecoder(kPackage, kInstallDir, &code));
    EXPECT_EQ(code, install::kDecodeOutputFailed);
    EXPECT_TRUE(Logged("Archive entry refused (" + std::string(c.why) + "):" + c.name));

    // The machine's 7-Zip refuses the entry too, extracts the rest and fails.
    std::string error_text;
    int exit_code = 0;
    sysutil::CreateFolderTree(std::wstring(kDataDir) + L"\\");
    ASSERT_TRUE(sysutil::WriteResourceToFile(std::wstring(kDataDir) + L"\\7za.exe", L"APP", L"UN7ZA"));
    EXPECT_FALSE(install::ExtractWith7za(std::wstring(kDataDir) + L"\\7za.exe", kPackage, kInstallDir, 60000,
                                         &error_text, &exit_code));
    EXPECT_EQ(exit_code, 2);
    EXPECT_NE(error_text.find("Dangerous path was refused"), std::string::npos) << error_text;
    EXPECT_EQ(FilesUnder(kInstallDir), std::vector<std::string>{"ok.txt"});
    // Nothing anywhere else on the machine's drive.
    EXPECT_FALSE(HostExists(DriveC() + "/escaped.txt"));
    EXPECT_FALSE(HostExists(DriveC() + "/Program Files/escaped.txt"));
    EXPECT_FALSE(HostExists(DriveC() + "/absolute.txt"));
    EXPECT_FALSE(HostExists(DriveC() + "/Users/drive.txt"));
  }
}

// A package large enough for two workers: every entry arrives once and whole, and a failure is
// reported as the run in archive order would have met it.
TEST_F(ExtractionTest, ALargePackageUnpackedByTwoWorkers) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < 40; ++i) {
    std::string body(2 << 20, static_cast<char>('a' + i % 26));
    body.replace(0, 16, "entry-" + std::to_string(i) + "-begins");
    entries.push_back({"data/part" + std::to_string(i / 10) + "/file" + std::to_string(i) + ".bin", body});
  }
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), entries, Packing::kStored));
  sysutil::CreateFolderTree(std::wstring(kInstallDir) + L"\\");
  int code = -1;
  ASSERT_TRUE(install::ExtractWithDecoder(kPackage, kInstallDir, &code));
  EXPECT_EQ(code, install::kDecodeOk);
  EXPECT_EQ(FilesUnder(kInstallDir), FileNames(entries));
  for (const TestEntry& entry : {entries.front(), entries[19], entries[20], entries.back()}) {
    EXPECT_EQ(ReadHostFile(Host(std::wstring(kInstallDir) + L"\\" + platform::Utf8ToWide(entry.name))),
              entry.body)
        << entry.name;
  }

  // A locked file late in the archive (the second worker's part) fails the run with 11 and err.txt.
  sysutil::CreateFolderTree(kErrFolder + L"\\");
  const std::wstring late = std::wstring(kInstallDir) + L"\\data\\part3\\file35.bin";
  Lock(late);
  EXPECT_FALSE(install::ExtractWithDecoder(kPackage, kInstallDir, &code));
  EXPECT_EQ(code, install::kDecodeOutputFailed);
  EXPECT_EQ(ReadHostFile(Host(kErrFolder + L"\\err.txt")), "file name is:" + platform::WideToAnsi(late));
}

TEST_F(ExtractionTest, AHungSevenZipIsEndedAndTheNextAttemptRuns) {
  ASSERT_TRUE(WriteTestArchive(Host(kPackage), ProductEntries(), Packing::kLzma2));
  const std::string pids = root_ + "/hung-pids.txt";
  Lock(std::wstring(kInstallDir) + L"\\bin\\Corvane.exe");  // The decoder fails.
  // The stand-in starts a child of its own and waits for it: both must be gone after the time-out.
  Extract(WithStandIn("sleep 60 &\necho $$ $! >> '" + pids + "'\nwait\n", 300));
  EXPECT_EQ(window_.calls, std::vector<std::string>{"verified:0"});
  const std::vector<std::string> log = LogLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "unzip exit_code::301"), 2) << "second and third attempt";
  EXPECT_TRUE(Logged("There is no output!"));
  std::istringstream started(ReadHostFile(pids));
  std::vector<uint32_t> ids;
  for (uint32_t id = 0; started >> id;)
    ids.push_back(id);
  ASSERT_EQ(ids.size(), 4u);
  for (const platform::ProcessEntry& process : platform::SnapshotProcesses())
    EXPECT_EQ(std::find(ids.begin(), ids.end(), process.id), ids.end()) << "still runs: " << process.id;
}

}  // namespace
}  // namespace install_test
