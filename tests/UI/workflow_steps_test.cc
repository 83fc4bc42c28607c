// The workflow's steps that need no window: the install folder's completion and verdict, and the
// machine checks with their prompts and exit events, on a machine root described per case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UI/install_path.h"
#include "UI/install_progress.h"
#include "UI/machine_checks.h"
#include "app/app_test_machine.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "sysutil/os_version.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

class RecordingHost : public MachineCheckHost {
 public:
  void ReportExit(const std::string& exit_reason) override { exits.push_back(exit_reason); }
  void ShowNotice(const std::wstring& text) override { notices.push_back(text); }
  void ShowFatalPrompt(const std::wstring& text) override { fatal.push_back(text); }

  std::vector<std::string> exits;
  std::vector<std::wstring> notices;
  std::vector<std::wstring> fatal;
};

// A machine with C: (fixed), D: (fixed), E: (removable), F: (network), G: (fixed, FAT32), and the
// [system] and drive figures a case asks for.
class WorkflowStepsTest : public app_test::AppMachineTest {
 protected:
  void Describe(const std::string& system_extra,
                uint64_t c_free_mib,
                uint64_t d_free_mib,
                const std::string& code_page = "1252") {
    for (const char* drive : {"drive_d", "drive_e", "drive_f", "drive_g"})
      fs::create_directories(root_ + "/" + drive);
    std::ofstream(root_ + "/machine.ini")
        << "[system]\nversion = 10.0.19045\n64bit = yes\nansi_code_page = " << code_page
        << "\nuser_name = Tester\n"
        << system_extra << "\n"
        << "[drive C]\nhost_folder = drive_c\ntype = fixed\nfile_system = NTFS\nfree_mib = " << c_free_mib
        << "\n[drive D]\nhost_folder = drive_d\ntype = fixed\nfile_system = NTFS\nfree_mib = " << d_free_mib
        << "\n[drive E]\nhost_folder = drive_e\ntype = removable\nfile_system = FAT32\n"
        << "[drive F]\nhost_folder = drive_f\ntype = network\nfile_system = NTFS\n"
        << "[drive G]\nhost_folder = drive_g\ntype = fixed\nfile_system = FAT32\n";
    app::RunSettings& settings = app::GetRunSettings();
    settings.package_path = L"C:\\Users\\Tester\\AppData\\Local";
    settings.data_dir = L"C:\\Users\\Tester\\AppData\\Local\\Corvane";
    platform::CreateDirectory(settings.data_dir);
    app::LoadPromptTexts();
  }
};

TEST_F(WorkflowStepsTest, ProductFolderIsAppendedOnce) {
  const struct {
    const wchar_t* folder;
    const wchar_t* expected;
  } cases[] = {
      {L"D:\\Games", L"D:\\Games\\Corvane"},
      {L"D:\\", L"D:\\Corvane"},
      {L"D:\\Games\\", L"D:\\Games\\Corvane"},
      {L"D:\\Corvane", L"D:\\Corvane"},
      {L"D:\\Games\\corvane", L"D:\\Games\\corvane\\Corvane"},  // the name is compared with case
      {L"Games", L"Games\\Corvane"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppendProductFolder(c.folder, L"Corvane"), c.expected) << platform::WideToUtf8(c.folder);
}

TEST_F(WorkflowStepsTest, EditedPathVerdicts) {
  Describe("", 4096, 4096);
  fs::create_directories(root_ + "/drive_d/360/Tools/360Safe");
  const struct {
    const wchar_t* text;
    bool in_error;
  } cases[] = {
      {L"D:\\", false},                // drive root alternative
      {L"D:\\Games\\", false},         // a trailing backslash is allowed
      {L"D:\\Games\\Corvane", false},  //
      {L"C:\\Program Files\\Corvane", false},
      {L"D:", true},                  // no backslash
      {L"D:\\Games.", true},          // ends in a dot
      {L"D:\\Games\\.hidden", true},  // backslash dot
      {L"D:\\a\\\\b", true},          // double backslash
      {L"D:\\a.\\b", true},           // dot backslash
      {L"D:\\a*b", true},             // forbidden character
      {L"D:\\a/b", true},             //
      {L"D:\\100%\\Corvane", true},   // a percent sign, whatever else
      {L"E:\\Games", true},           // removable drive
      {L"F:\\Games", true},           // network drive
      {L"Q:\\Games", true},           // no such drive
      {L"D:\\360\\Tools", true},      // holds the security product's folder
      {L"D:\\360\\Other", false},     // "\360" alone is fine
      {L"1:\\Games", true},           // not a drive letter
      {L"", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsEditedPathInError(c.text), c.in_error) << platform::WideToUtf8(c.text);
}

TEST_F(WorkflowStepsTest, CustomDirLosesOneTrailingBackslashAndIsCreated) {
  Describe("", 4096, 4096);
  EXPECT_EQ(TakeCustomInstallDir(L"E:\\Games\\Corvane\\"), L"E:\\Games\\Corvane");
  EXPECT_EQ(TakeCustomInstallDir(L"E:\\Games\\Corvane"), L"E:\\Games\\Corvane");
  CreateReleaseFolder(L"D:\\Deep\\Games\\Corvane");
  EXPECT_TRUE(fs::is_directory(root_ + "/drive_d/Deep/Games/Corvane"));
}

// One row per machine: what CheckMachine answers, its prompt and the exit events.
TEST_F(WorkflowStepsTest, MachineCheckTable) {
  const struct {
    const char* name;
    std::string system;
    uint64_t c_free_mib;
    bool block_program_files;
    bool passes;
    const char* prompt_key;
    const char* exit_reason;
    std::vector<std::string> exits;
  } cases[] = {
      {"good machine", "processor_count = 4\n", 4096, false, true, "", "", {}},
      {"Windows XP",
       "version = 5.1\nprocessor_count = 4\n",
       4096,
       false,
       false,
       "System",
       "Operating system",
       {}},
      {"no write access",
       "processor_count = 4\n",
       4096,
       true,
       false,
       "Authority",
       "Authority",
       {"Authority"}},
      {"2,047 MiB",
       "processor_count = 4\n",
       2047,
       false,
       false,
       "DiskSpace",
       "Freedisksize",
       {"Freedisksize"}},
      {"2,048 MiB", "processor_count = 4\n", 2048, false, true, "", "", {}},
      {"one processor",
       "processor_count = 1\nmemory_mb = 1000\n",
       4096,
       false,
       false,
       "CPUtype",
       "CPU",
       {"CPU"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseMachine(app_test::MachineOptions());
    Describe(c.system, c.c_free_mib, 4096);
    sysutil::ResetOsVersionCacheForTesting();
    const std::string probe = root_ + "/drive_c/Program Files (x86)/Tamber_test";
    if (c.block_program_files) {
      // Program Files cannot take a folder (a user without rights; the tests run as any user).
      // (A 32-bit program on 64-bit Windows sees "Program Files (x86)".)
      fs::remove_all(root_ + "/drive_c/Program Files (x86)");
      std::ofstream(root_ + "/drive_c/Program Files (x86)") << "not a folder";
    }
    RecordingHost host;
    CheckVerdict verdict;
    EXPECT_EQ(CheckMachine(&host, &verdict), c.passes);
    EXPECT_EQ(verdict.prompt_text, c.prompt_key[0] ? app::GetPromptText(c.prompt_key) : std::wstring());
    EXPECT_EQ(verdict.exit_reason, c.exit_reason);
    EXPECT_EQ(host.exits, c.exits);
    EXPECT_TRUE(host.fatal.empty()) << "the start-up task shows the prompt";
    if (!c.block_program_files) {
      EXPECT_FALSE(fs::exists(probe)) << "the write test leaves nothing behind";
    }
    // The graphics tool is written before the write test (not for a system that is too old).
    EXPECT_EQ(fs::exists(Host(OpenGlToolPath())), std::string(c.name) != "Windows XP");
    DeleteOpenGlTool();
    EXPECT_FALSE(fs::exists(Host(OpenGlToolPath())));
  }
}

TEST_F(WorkflowStepsTest, InstallDriveSpaceAtTheThreshold) {
  Describe("", 4096, 2047);
  RecordingHost host;
  EXPECT_FALSE(CheckInstallDriveSpace(L"D:\\Games\\Corvane", &host));
  EXPECT_EQ(host.exits, std::vector<std::string>{"Freedisksize"});
  ASSERT_EQ(host.fatal.size(), 1u);
  EXPECT_EQ(host.fatal[0], app::GetPromptText("FREEDISK1") + L"D" + app::GetPromptText("FREEDISK2"));

  UseMachine(app_test::MachineOptions());
  Describe("", 4096, 2048);
  RecordingHost passing;
  EXPECT_TRUE(CheckInstallDriveSpace(L"D:\\Games\\Corvane", &passing));
  EXPECT_TRUE(passing.exits.empty());
  EXPECT_TRUE(passing.fatal.empty());
}

TEST_F(WorkflowStepsTest, DisplayNotReadyClosesWithResolution) {
  Describe("", 4096, 4096);
  RecordingHost host;
  CheckVerdict verdict;
  EXPECT_TRUE(CheckDisplayReady(true, &host, &verdict));
  EXPECT_TRUE(host.fatal.empty());
  EXPECT_FALSE(CheckDisplayReady(false, &host, &verdict));
  EXPECT_EQ(host.exits, std::vector<std::string>{"32True Color"});
  EXPECT_EQ(host.fatal, std::vector<std::wstring>{app::GetPromptText("Resolution")});
  EXPECT_EQ(verdict.exit_reason, "32True Color");
}

TEST_F(WorkflowStepsTest, PathCharactersOutsideTheCodePage) {
  Describe("", 4096, 4096);
  RecordingHost host;
  EXPECT_FALSE(CheckPathCharacters(L"D:\\Spiele\\Corvane", &host));
  EXPECT_FALSE(CheckPathCharacters(L"D:\\Caf\u00e9\\Corvane", &host));  // in code page 1252
  EXPECT_TRUE(host.notices.empty());
  EXPECT_TRUE(CheckPathCharacters(L"D:\\\u6e38\u620f\\Corvane", &host));
  EXPECT_EQ(host.notices, std::vector<std::wstring>{app::GetPromptText("Character")});
  EXPECT_TRUE(host.exits.empty());

  app::GetRunSettings().international = true;  // the international edition takes any path
  EXPECT_FALSE(CheckPathCharacters(L"D:\\\u6e38\u620f\\Corvane", &host));
  app::GetRunSettings().international = false;

  UseMachine(app_test::MachineOptions());
  Describe("", 4096, 4096, "936");  // a Chinese system takes any path
  RecordingHost chinese;
  EXPECT_FALSE(CheckPathCharacters(L"D:\\\u0416\\Corvane", &chinese));
  EXPECT_TRUE(chinese.notices.empty());
}

TEST_F(WorkflowStepsTest, Fat32WarnsOnlyOnFat32) {
  Describe("", 4096, 4096);
  RecordingHost host;
  CheckVerdict verdict;
  WarnIfFat32(L"D:\\Games\\Corvane", &host, &verdict);
  WarnIfFat32(L"Q:\\Games\\Corvane", &host, &verdict);  // the volume query fails: no warning
  EXPECT_TRUE(host.notices.empty());
  WarnIfFat32(L"G:\\Games\\Corvane", &host, &verdict);
  EXPECT_EQ(host.notices, std::vector<std::wstring>{app::GetPromptText("Fat")});
  EXPECT_EQ(verdict.prompt_text, app::GetPromptText("Fat"));
  EXPECT_TRUE(host.exits.empty());
}

// The pseudo progress from its start: the steps slow down at 0.9 and 0.95, and the bar is never
// set to 0.99 or more by itself, however long the engine takes.
TEST(InstallProgressTest, CreepsAndStopsShortOfTheEnd) {
  float v = kInstallProgressStart;
  float last_shown = 0.0f;
  int steps = 0;
  int64_t total_us = 0;
  std::vector<int64_t> delays_seen;
  for (;;) {
    const InstallProgressStep step = NextInstallProgress(v);
    if (!step.show)
      break;
    ASSERT_LT(static_cast<double>(v), 0.99);
    last_shown = v;
    if (delays_seen.empty() || delays_seen.back() != step.delay_us)
      delays_seen.push_back(step.delay_us);
    total_us += step.delay_us;
    v = step.next;
    ASSERT_LT(++steps, 1000) << "the progress must stop by itself";
  }
  EXPECT_EQ(delays_seen, (std::vector<int64_t>{300000, 800000, 2000000}));
  EXPECT_GE(static_cast<double>(last_shown), 0.985);
  EXPECT_FALSE(NextInstallProgress(0.99f).show);
  EXPECT_FALSE(NextInstallProgress(1.5f).show);
  // The first step after 0.811 is 0.812, 300 ms later.
  const InstallProgressStep first = NextInstallProgress(kInstallProgressStart);
  EXPECT_TRUE(first.show);
  EXPECT_FLOAT_EQ(first.next, 0.812f);
  EXPECT_EQ(first.delay_us, 300000);
}

}  // namespace
}  // namespace ui
