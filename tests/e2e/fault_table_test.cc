// The fault table end to end: each case a fresh machine, the real installer with "-auto" against
// corvane-services with the case's switches, judged afterwards on the machine and on what the
// services recorded.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_installation.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr auto kStepLimit = std::chrono::seconds(90);
constexpr auto kRunLimit = std::chrono::seconds(150);
// The four events of a completed installation, in the order they happen.
const std::vector<std::string> kInstalledActions = {"Downloader_Download_Launch", "Downloader_Download_Start",
                                                    "Downloader_Download_Finish",
                                                    "Downloader_Install_Finish"};

int64_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

size_t Count(const std::vector<std::string>& values, const std::string& value) {
  return static_cast<size_t>(std::count(values.begin(), values.end(), value));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// The information answer for the demo package with `md5` as its digest.
std::string InfoAnswer(const std::string& md5) {
  return R"({"code":0,"msg":"ok","data":{"fileInfo":{"url":"https://dl.corvane.com/package/corvane-demo.7z",)"
         R"("size":)" +
         std::to_string(FileSize(InstallationTest::DemoPackage())) + R"(,"md5":")" + md5 +
         R"(","version":"1.0.0.0"},"lan":"lan_en"}})";
}

class FaultTableTest : public InstallationTest {
 protected:
  std::string Gate() const { return folder_ + "/gate"; }
  void OpenGate() const { std::ofstream(Gate()) << "open\n"; }
  std::string WriteCaseFile(const std::string& name, const std::string& bytes) const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A completed installation with the demo package, judged on the machine and the collector.
  void ExpectInstalled() {
    ExpectDemoPackageInstalled();
    ExpectIntegrated();
    EXPECT_THAT(PackageFiles(), IsEmpty()) << "the package folder is emptied at exit";
  }
};

// --- Download faults -------------------------------------------------------------------------------

TEST_F(FaultTableTest, ConnectionsDroppedSeveralTimesPerSegmentResumeToAByteExactPackage) {
  const int64_t segment = FileSize(DemoPackage()) / 4;
  // Every answer is cut after a fifth of a segment: each segment breaks at least four times and
  // goes on from its break point.
  StartServices({"--drop-after", std::to_string(segment / 5)});
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions);
  EXPECT_GE(RequestCount("/package/"), 1u + 4u * 5u) << "the range test and five answers per segment";
  // The digest of the information answer was checked and matched: the package is byte-exact.
  EXPECT_FALSE(Logged("package digest mismatch"));
  EXPECT_FALSE(Logged("download failed,try another!")) << "no segment gave up";
}

TEST_F(FaultTableTest, RangeIgnoredFallsBackToOneConnection) {
  StartServices({"--ignore-range"});
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions);
  EXPECT_TRUE(Logged("download failed,try another!")) << LogText();
}

// Every answer one byte short of what its range or the package owes: the range test's answer is
// refused, each segment refuses its short range, and the single connection refuses a package that
// is not whole, so the run ends as a failed transfer instead of keeping a truncated package.
TEST_F(FaultTableTest, WrongContentLengthEndsInTheServiceErrorPrompt) {
  StartServices({"--wrong-length"});
  EXPECT_EQ(RunInstaller(NoticeScript()), 1);
  EXPECT_EQ(ReportedText("id_static_tip2"), PromptText("ServiceError"));
  EXPECT_THAT(PropertyOf("Downloader_Download_Fail", "fail_type"), ElementsAre("Net_ERROR"));
  EXPECT_TRUE(Logged("range test answer is not the whole file"));
  EXPECT_TRUE(Logged("download failed,try another!"));
  ExpectNothingInstalled();
  EXPECT_THAT(PackageFiles(), IsEmpty());
}

TEST_F(FaultTableTest, SlowServerInstalls) {
  // About a megabyte a second on each of the four connections: some ten seconds of download.
  StartServices({"--slow", std::to_string(FileSize(DemoPackage()) / 4 / 1024 / 10 + 1)});
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions);
}

// --- Information service faults -----------------------------------------------------------------

struct InfoFault {
  const char* name;
  int status;
  const char* body;          // nullptr: the service's own answer
  const char* prompt;        // the Notice prompt's key; nullptr: no prompt, the run waits
  const char* waiting_line;  // what the waiting run shows in its log
  size_t queries;            // information queries the waiting run has sent by then
};

class InformationServiceFaultTest : public FaultTableTest, public ::testing::WithParamInterface<InfoFault> {};

TEST_P(InformationServiceFaultTest, EndsInItsPromptOrWaitsUntilTheUserLeaves) {
  const InfoFault& fault = GetParam();
  std::vector<std::string> switches;
  if (fault.status != 200)
    switches = {"--info-status", std::to_string(fault.status)};
  if (fault.body)
    switches.insert(switches.end(), {"--info-body", WriteCaseFile("info.json", fault.body)});
  StartServices(switches);

  if (fault.prompt) {
    EXPECT_EQ(RunInstaller(NoticeScript()), 1);
    EXPECT_EQ(ReportedText("id_static_tip2"), PromptText(fault.prompt));
    EXPECT_THAT(PropertyOf("Downloader_Download_Fail", "fail_type"), ElementsAre("Server_Error"));
  } else {
    // No answer to act on: the run waits in the download view (the query retried every second)
    // until the user leaves through Close and the "Downloading" question.
    auto run = StartInstaller({"wait id_static_downing", "wait_file " + Gate(), "click id_close",
                               "wait id_btn_ok", "text id_static_tip1", "click id_btn_ok"});
    ASSERT_TRUE(run);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return Occurrences(LogText(), fault.waiting_line) >= 3 &&
                 RequestCount("/downloder/") >= fault.queries;
        },
        kStepLimit))
        << LogText();
    OpenGate();
    EXPECT_EQ(run->Wait(kRunLimit), 1);
    last_script_output_ = run->ErrorText();
    EXPECT_EQ(ReportedText("id_static_tip1"), PromptText("Downloading"));
    EXPECT_THAT(PropertyOf("Downloader_Download_Fail", "fail_type"), ElementsAre("Quit"));
  }
  EXPECT_EQ(RequestCount("/package/"), 0u) << "no download began";
  ExpectNothingInstalled();
  EXPECT_THAT(PackageFiles(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows,
    InformationServiceFaultTest,
    ::testing::Values(
        InfoFault{"status_404", 404, nullptr, nullptr, "Query Json Failed", 3},
        InfoFault{"status_500", 500, nullptr, nullptr, "Query Json Failed", 3},
        InfoFault{"not_json", 200, "<html>busy</html>", "ServiceError", nullptr, 0},
        InfoFault{"code_not_zero", 200, R"({"code":3,"msg":"busy","data":null})", "ServiceError", nullptr, 0},
        InfoFault{"data_null", 200, R"({"code":0,"msg":"ok","data":null})", "pstrDownloaderUp", nullptr, 0},
        InfoFault{"no_file_info", 200, R"({"code":0,"msg":"ok","data":{"lan":"lan_en"}})", "ServiceError",
                  nullptr, 0}),
    [](const ::testing::TestParamInfo<InfoFault>& info) { return std::string(info.param.name); });

TEST_F(FaultTableTest, DigestMismatchDeletesThePackageAndFailsAsANetworkError) {
  StartServices({"--info-body", WriteCaseFile("info.json", InfoAnswer("0123456789abcdef0123456789abcdef"))});
  // The prompt stays open until the test has looked at the package folder.
  auto run =
      StartInstaller({"wait id_btn_quit", "text id_static_tip2", "wait_file " + Gate(), "click id_btn_quit"});
  ASSERT_TRUE(run);
  EXPECT_TRUE(WaitUntil([&] { return run->ErrorText().find("text id_static_tip2 = ") != std::string::npos; },
                        kStepLimit));
  EXPECT_THAT(PackageFiles(), IsEmpty()) << "deleted when the digest did not match, before the prompt";
  OpenGate();
  EXPECT_EQ(run->Wait(kRunLimit), 1);
  last_script_output_ = run->ErrorText();
  EXPECT_EQ(ReportedText("id_static_tip2"), PromptText("ServiceError"));
  EXPECT_THAT(PropertyOf("Downloader_Download_Fail", "fail_type"), ElementsAre("Net_ERROR"));
  EXPECT_TRUE(Logged("package digest mismatch"));
  ExpectNothingInstalled();
}

// --- Extraction and engine -----------------------------------------------------------------------

// The demo package with its start header zeroed, as an interrupted write leaves it: its CRC no
// longer matches, so the built-in decoder refuses the archive, while 7-Zip finds the header at the
// end and extracts everything ("Headers Error" is only a warning, exit code 0).
std::string WithZeroedStartHeader(const std::string& package) {
  std::ifstream in(package, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fill(bytes.begin() + 8, bytes.begin() + 32, '\0');
  return bytes;
}

TEST_F(FaultTableTest, PackageWithACrcErrorIsInstalledThroughTheSevenZipToolWithoutAPrompt) {
  const std::string damaged = WriteCaseFile("corvane-demo.7z", WithZeroedStartHeader(DemoPackage()));
  StartServices({}, false, damaged);
  EXPECT_EQ(RunInstaller(CompleteScript()), 1) << last_script_output_;
  // The decoder refuses it with its CRC error; the 7-Zip tool recovers it; no prompt.
  EXPECT_TRUE(Logged("Un7z failed:3, once again!")) << LogText();
  EXPECT_TRUE(Logged("unzip exit_code::0")) << LogText();
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions);
}

struct EngineFault {
  int exit_code;
  const char* prompt;
};

class EngineFaultTest : public FaultTableTest, public ::testing::WithParamInterface<EngineFault> {};

TEST_P(EngineFaultTest, ShowsItsPromptAndRecordsNothing) {
  const EngineFault& fault = GetParam();
  StartServices({});
  EXPECT_EQ(RunInstaller(NoticeScript(), {{"CORVANE_ENGINE_EXIT_CODE", std::to_string(fault.exit_code)}}), 1);
  EXPECT_EQ(ReportedText("id_static_tip2"), PromptText(fault.prompt));
  EXPECT_THAT(PropertyOf("Downloader_Install_Fail", "error_code"),
              ElementsAre(std::to_string(fault.exit_code)));
  EXPECT_EQ(Count(Actions(), "Downloader_Install_Finish"), 0u);
  // The package stays extracted; nothing is registered.
  EXPECT_TRUE(fs::exists(InstallDirHost() + "/bin/Corvane.exe"));
  int code = 0;
  MachineTool({"reg", "query", "HKLM\\SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo", "InstallPath"}, &code);
  EXPECT_NE(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Codes,
                         EngineFaultTest,
                         ::testing::Values(EngineFault{101, "Fileoccupied"},
                                           EngineFault{103, "Authority"},
                                           EngineFault{104, "Graphics"}),
                         [](const ::testing::TestParamInfo<EngineFault>& info) {
                           return "exit_" + std::to_string(info.param.exit_code);
                         });

TEST_F(FaultTableTest, EngineAskingForARestartInstallsAndOffersIt) {
  StartServices({});
  EXPECT_EQ(
      RunInstaller({"wait id_btn_reboot", "text id_static_tip2", "snapshot reboot", "click id_btn_reboot"},
                   {{"CORVANE_ENGINE_EXIT_CODE", "109"}}),
      1);
  EXPECT_EQ(ReportedText("id_static_tip2"), PromptText("Reboot"));
  ExpectInstalled();
  EXPECT_THAT(PropertyOf("Downloader_Install_Fail", "error_code"), ElementsAre("109"));
  EXPECT_EQ(Count(Actions(), "Downloader_Install_Finish"), 1u);
  const std::string restarts = MachineTool({"restarts"});
  EXPECT_NE(restarts.find("shutdown /r /t 0"), std::string::npos) << restarts;
}

// --- The machine around the installer ------------------------------------------------------------

TEST_F(FaultTableTest, ProductRunningFromBinIsClosedByTheClosingToolThenReplaced) {
  StartServices({});
  ASSERT_EQ(RunInstaller(CompleteScript()), 1);
  // Started by hand as a person would (the machine's launcher marks an image executable the same way).
  fs::permissions(InstallDirHost() + "/bin/Corvane.exe", fs::perms::owner_exec, fs::perm_options::add);
  InstallerProcess product;
  ASSERT_TRUE(product.Start(InstallDirHost() + "/bin/Corvane.exe", {},
                            {{"CORVANE_MACHINE", root_}, {"CORVANE_PRODUCT_SECONDS", "600"}},
                            folder_ + "/product"));
  ASSERT_TRUE(WaitUntil(
      [&] {
        const auto lines = ProductRecord();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("Corvane.exe\tstart", 0) == 0; });
      },
      kStepLimit));

  const pid_t product_pid = product.pid();
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  // The closing tool ends the product as Windows ends a process: at once, without its say.
  EXPECT_TRUE(WaitUntil([&] { return !product.Running(); }, std::chrono::seconds(10)))
      << "the product was closed during the installation";
  const std::vector<std::string> lines = ProductRecord();
  EXPECT_THAT(lines, Contains("rwex\tclosed\t" + std::to_string(product_pid)));
  EXPECT_TRUE(Logged("kill process"));
  ExpectInstalled();
  EXPECT_EQ(Count(Actions(), "Downloader_Install_Finish"), 2u);
}

TEST_F(FaultTableTest, InstallerKilledDuringTheDownloadThenRunAgainInstallsAndLeavesNoPackage) {
  // A slow first download, so that the kill comes in the middle of it.
  StartServices({"--slow", "512"});
  auto first = StartInstaller({"wait id_btn_usenow"});
  ASSERT_TRUE(first);
  ASSERT_TRUE(
      WaitUntil([&] { return RequestCount("/package/") >= 5 && !PackageFiles().empty(); }, kStepLimit));
  first->Kill();
  const std::vector<std::string> left = PackageFiles();
  EXPECT_THAT(left, Not(IsEmpty())) << "the killed run could not clean up";

  services_.reset();
  StartServices({});
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions);
}

TEST_F(FaultTableTest, CollectorDownTheRunInstallsAndTheEventsArriveWithTheNextRun) {
  StartServices({}, /*analytics_down=*/true);
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectInstalled();
  EXPECT_THAT(Actions(), IsEmpty());

  WriteMachineIni(/*analytics_down=*/false);
  EXPECT_EQ(RunInstaller(CompleteScript()), 1);
  const std::vector<std::string> actions = Actions();
  for (const std::string& action : kInstalledActions)
    EXPECT_EQ(Count(actions, action), 2u)
        << action << " of both runs in " << ::testing::PrintToString(actions);
}

TEST_F(FaultTableTest, SecondInstanceDuringTheDownloadBringsTheFirstForwardAndOneInstallationRuns) {
  StartServices({"--slow", std::to_string(FileSize(DemoPackage()) / 4 / 1024 / 8 + 1)});
  // The first run minimises its window during the download; only the second instance's hand-over
  // can show it again, and the script then goes on to the complete view.
  auto first = StartInstaller({"wait id_static_downing", "click id_btn_min", "wait_hidden id_static_downing",
                               "wait id_btn_usenow", "click id_close"});
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitUntil(
      [&] {
        return first->ErrorText().find("input script: wait_hidden id_static_downing") != std::string::npos;
      },
      kStepLimit))
      << first->ErrorText();
  auto second = StartInstaller({}, {}, {"-auto"});
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Wait(std::chrono::seconds(60)), 0) << "the second instance hands over and ends";
  EXPECT_EQ(first->Wait(kRunLimit), 1);
  ExpectInstalled();
  EXPECT_EQ(Actions(), kInstalledActions) << "one installation";
  EXPECT_EQ(RequestCount("/downloder/"), 1u);
}

TEST_F(FaultTableTest, UninstallerRemovesWhatTheInstallationWrote) {
  StartServices({});
  ASSERT_EQ(RunInstaller(CompleteScript()), 1);
  ExpectIntegrated();
  // The Run value an upgrade over an old version writes; the uninstaller removes it as well.
  const std::string run_key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  MachineTool({"reg", "add", run_key, "Corvane", "\"C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe\" "});

  fs::permissions(InstallDirHost() + "/bin/Corvane_unload.exe", fs::perms::owner_exec, fs::perm_options::add);
  InstallerProcess uninstaller;
  ASSERT_TRUE(uninstaller.Start(InstallDirHost() + "/bin/Corvane_unload.exe", {},
                                {{"CORVANE_MACHINE", root_}}, folder_ + "/uninstaller"));
  EXPECT_EQ(uninstaller.Wait(std::chrono::seconds(60)), 0);

  // The folder: what is left of it (the uninstaller's own image) goes at the next restart.
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(InstallDirHost(), ec)) {
    if (entry.is_regular_file())
      left.push_back(entry.path().string());
  }
  EXPECT_LE(left.size(), 1u) << ::testing::PrintToString(left);
  if (!left.empty() || fs::exists(InstallDirHost())) {
    const std::string pending = MachineTool({"pending"});
    EXPECT_NE(pending.find("C:\\Program Files (x86)\\Corvane"), std::string::npos) << pending;
  }
  int code = 0;
  for (const char* key :
       {"HKLM\\SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo",
        "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane"}) {
    const std::string out = MachineTool({"reg", "query", key}, &code);
    EXPECT_NE(code, 0) << key << " is gone:\n" << out;
  }
  MachineTool({"reg", "query", run_key, "Corvane"}, &code);
  EXPECT_NE(code, 0) << "the Run value is gone";
  EXPECT_FALSE(fs::exists(root_ + "/drive_c/Users/Tester/Desktop/Corvane.lnk"));
  const std::string firewall = MachineTool({"firewall"});
  EXPECT_EQ(firewall.find("Corvane.exe"), std::string::npos) << firewall;
}

}  // namespace
}  // namespace e2e
