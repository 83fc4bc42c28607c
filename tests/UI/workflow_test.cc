// The real corvane-installer driven headless through its input script, on a fresh machine root per
// case, against corvane-services: the whole installation, the clicks of each panel, the machine
// checks, an earlier installation and a collector that is down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "workflow_run.h"

namespace workflow_test {
namespace {

namespace fs = std::filesystem;

constexpr char kInstallDir[] = "C:\\Program Files (x86)\\Corvane";
constexpr char kSetupKey[] = "HKLM\\SOFTWARE\\Wow6432Node\\Corvane\\SetupInfo";
constexpr char kUninstallKey[] =
    "HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane";
constexpr char kRunKey[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The actions of the collector's records, in arrival order.
std::vector<std::string> Actions(const std::vector<Json::Value>& records) {
  std::vector<std::string> actions;
  for (const Json::Value& r : records)
    actions.push_back(r["record"]["properties"]["action"].asString());
  return actions;
}

const std::vector<std::string> kCommonProperties = {"mac_address", "$app_version", "$os",  "os_version",
                                                    "language",    "product",      "type", "channel_token"};

#define ASSERT_READY(run) ASSERT_TRUE((run).ready()) << (run).error()

TEST(WorkflowTest, AutoInstallOnAFreshMachine) {
  WorkflowRun run(MachineSpec{});
  ASSERT_READY(run);
  // "-auto" stops at the complete view; Close then ends the installer.
  const RunResult result = run.Run({"-auto"}, {"wait id_btn_usenow", "snapshot complete", "click id_close"});
  EXPECT_EQ(result.exit_code, 1);
  // The log tells why a run did not reach the complete view.
  ASSERT_TRUE(result.script_done()) << result.script_output << run.Log();

  // The product's files.
  const std::string dir = run.Host(kInstallDir);
  EXPECT_TRUE(fs::exists(dir + "/bin/Corvane.exe")) << dir;
  EXPECT_TRUE(fs::is_directory(dir + "/engine"));
  // The seven registry values.
  EXPECT_EQ(run.RegValue(kSetupKey, "InstallPath"), kInstallDir);
  EXPECT_EQ(run.RegValue(kSetupKey, "unInstallPath"), kInstallDir);
  const std::string uninstaller = std::string(kInstallDir) + "\\bin\\Corvane_unload.exe";
  EXPECT_EQ(run.RegValue(kUninstallKey, "UninstallString"), uninstaller);
  EXPECT_EQ(run.RegValue(kUninstallKey, "DisplayIcon"), uninstaller);
  EXPECT_EQ(run.RegValue(kUninstallKey, "DisplayName"), "Corvane");
  EXPECT_NE(run.RegValue(kUninstallKey, "DisplayVersion"), "<missing>");
  EXPECT_NE(run.RegValue(kUninstallKey, "Publisher"), "<missing>");
  // The desktop link to the product, the Run value, the firewall rule, conf.ini.
  const std::string link = run.Machine("lnk 'C:\\Users\\Tester\\Desktop\\Corvane.lnk'");
  EXPECT_NE(link.find(std::string(kInstallDir) + "\\bin\\Corvane.exe"), std::string::npos) << link;
  EXPECT_NE(run.RegValue(kRunKey, "Corvane").find("\\bin\\"), std::string::npos);
  const std::string firewall = run.Machine("firewall");
  EXPECT_NE(firewall.find(std::string(kInstallDir) + "\\bin\\Corvane.exe"), std::string::npos) << firewall;
  std::ifstream conf(run.Host("C:\\Users\\Tester\\AppData\\Local\\Corvane\\conf.ini"));
  const std::string conf_text((std::istreambuf_iterator<char>(conf)), std::istreambuf_iterator<char>());
  EXPECT_NE(conf_text.find("language=lan_en"), std::string::npos) << conf_text;
  EXPECT_NE(conf_text.find("version="), std::string::npos) << conf_text;
  // The product was not started; the engine installer ran.
  for (const std::string& line : run.ProductEvents())
    EXPECT_EQ(line.find("Corvane.exe\tstart"), std::string::npos) << line;
  // The package folder went with the run.
  EXPECT_FALSE(fs::exists(run.Host("C:\\Users\\Tester\\AppData\\Local\\CorvanePackFileder")));
  // The graphics tool lived only during the checks.
  EXPECT_FALSE(fs::exists(run.Host("C:\\Users\\Tester\\AppData\\Local\\Corvane\\CheckGLVersion.exe")));

  // The events, in order, each with every common property and "type" "upgrade".
  const std::vector<Json::Value> records = run.AnalyticsRecords();
  EXPECT_EQ(Actions(records),
            (std::vector<std::string>{"Downloader_Download_Launch", "Downloader_Download_Start",
                                      "Downloader_Download_Finish", "Downloader_Install_Finish"}));
  for (const Json::Value& r : records) {
    const Json::Value& properties = r["record"]["properties"];
    for (const std::string& key : kCommonProperties)
      EXPECT_TRUE(properties.isMember(key)) << key;
    EXPECT_EQ(properties["type"].asString(), "upgrade");
    EXPECT_EQ(properties["product"].asString(), "Corvane");
    EXPECT_EQ(r["record"]["event"].asString(), properties["action"].asString() == "Downloader_Install_Finish"
                                                   ? "kova_downloader"
                                                   : "corvane_downloader");
  }
  // The fetch engine writes into the installer's log.
  EXPECT_NE(run.Log().find("File download successfully"), std::string::npos);
  EXPECT_TRUE(fs::exists(run.snapshot_folder() + "/complete.png"));
}

TEST(WorkflowTest, InstallClickThenUseNowStartsTheProduct) {
  WorkflowRun run(MachineSpec{});
  ASSERT_READY(run);
  const RunResult result =
      run.Run({},
              {"wait id_install", "snapshot main", "click id_install", "wait id_static_downing",
               "snapshot download", "wait id_btn_usenow", "click id_btn_usenow"},
              "CORVANE_PRODUCT_SECONDS=1");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  bool started = false;
  for (const std::string& line : run.ProductEvents()) {
    if (line.rfind("Corvane.exe\tstart", 0) == 0) {
      started = true;
      EXPECT_NE(line.find(std::string("cwd=") + kInstallDir), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(started);
  EXPECT_NE(run.Log().find("Startup Param:\"" + std::string(kInstallDir) + "\\bin\\Corvane.exe\" "),
            std::string::npos);
  // Without "-auto" every event's "type" is empty.
  const std::vector<Json::Value> records = run.AnalyticsRecords();
  ASSERT_FALSE(records.empty());
  for (const Json::Value& r : records)
    EXPECT_EQ(r["record"]["properties"]["type"].asString(), "");
}

// "Downloader_Exit" and the other events a run sent, as "action/extra".
std::vector<std::string> Events(const std::vector<Json::Value>& records) {
  std::vector<std::string> events;
  for (const Json::Value& r : records) {
    const Json::Value& p = r["record"]["properties"];
    std::string text = p["action"].asString();
    for (const char* extra : {"exit_reason", "fail_type", "error_code"})
      if (p.isMember(extra))
        text += "/" + p[extra].asString();
    events.push_back(text);
  }
  return events;
}

// Dismissing the notice that a failed check shows ends the installer.
const std::vector<std::string> kDismissNotice = {"wait id_btn_quit", "click id_btn_quit"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// One row per machine of the check table: the prompt that ends the run and what was reported.
TEST(WorkflowTest, MachineCheckTable) {
  MachineSpec xp;
  xp.version = "5.1";
  MachineSpec no_rights;
  no_rights.block_program_files = true;
  MachineSpec low_download_space;
  low_download_space.c_free_mib = "2047";
  MachineSpec enough_download_space;
  enough_download_space.c_free_mib = "2048";
  MachineSpec one_processor;
  one_processor.processors = "1";
  MachineSpec low_install_drive;
  low_install_drive.d_drive = true;
  low_install_drive.d_free_mib = "2047";
  const std::vector<std::string> quit_when_ready = {"wait id_install", "click id_close", "wait id_btn_ok",
                                                    "click id_btn_ok"};
  const struct {
    const char* name;
    MachineSpec spec;
    std::vector<std::string> arguments;
    std::vector<std::string> script;
    std::vector<std::string> events;
  } cases[] = {
      {"Windows XP: System, no event",
       xp,
       {},
       Then({"wait id_btn_quit", "snapshot check-system"}, kDismissNotice),
       {}},
      {"no write access", no_rights, {}, kDismissNotice, {"Downloader_Exit/Authority"}},
      {"2,047 MiB for the download",
       low_download_space,
       {},
       kDismissNotice,
       {"Downloader_Exit/Freedisksize"}},
      {"2,048 MiB for the download",
       enough_download_space,
       {},
       quit_when_ready,
       {"Downloader_Download_Launch", "Downloader_Exit/Quit"}},
      {"one processor",
       one_processor,
       {},
       Then({"wait id_btn_quit", "snapshot check-cpu"}, kDismissNotice),
       {"Downloader_Exit/CPU"}},
      {"2,047 MiB on the install drive",
       low_install_drive,
       {"-installpath:D:\\Corvane"},
       Then({"wait id_install", "click id_install"}, kDismissNotice),
       {"Downloader_Download_Launch", "Downloader_Exit/Freedisksize"}},
      {"a click before the window has appeared",
       MachineSpec{},
       {},
       Then({"click id_checkbox"}, kDismissNotice),
       {"Downloader_Exit/32True Color"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowRun run(c.spec);
    ASSERT_READY(run);
    const RunResult result = run.Run(c.arguments, c.script);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.script_done()) << result.script_output;
    std::vector<std::string> events = Events(run.AnalyticsRecords());
    // The launch event and a check's own event travel separately; their order is not the point.
    std::sort(events.begin(), events.end());
    std::vector<std::string> expected = c.events;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(events, expected);
  }
}

TEST(WorkflowTest, ThirtyTwoBitWindowsOffersTheWebsiteAndEnds) {
  MachineSpec spec;
  spec.is_64bit = false;
  WorkflowRun run(spec);
  ASSERT_READY(run);
  const RunResult result = run.Run({}, {"wait id_btn_website", "snapshot check-official",
                                        "click id_btn_website", "wait id_btn_close", "click id_btn_close"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  // The website button opened the product's older edition and left the prompt open until closed.
  const std::string opened = run.Machine("opened");
  EXPECT_NE(opened.find("http"), std::string::npos) << opened;
}

std::vector<std::string> Repeat(const std::string& line, int times) {
  return std::vector<std::string>(times, line);
}

// The custom panel: a typed folder judged at every character, the error shown and hidden with the
// panel's Install button, the folder completed when the field loses the focus, and the
// installation going there.
TEST(WorkflowTest, CustomPanelTypedFolder) {
  MachineSpec spec;
  spec.d_drive = true;
  WorkflowRun run(spec);
  ASSERT_READY(run);
  std::vector<std::string> script = {"wait id_install",
                                     "click id_userinstall",
                                     "wait id_edit_installpath",
                                     "wait_hidden id_static_patherror",
                                     "snapshot custom",
                                     "click id_edit_installpath",
                                     "wait_edit"};
  // Empty the field: the text starts as the default folder (30 characters).
  script = Then(script, Repeat("key 8", 30));
  script = Then(script, {"type D:\\a\\\\b", "wait id_static_patherror", "wait_disabled id_install_custom",
                         "snapshot custom-error"});
  script = Then(script, Repeat("key 8", 4));
  script = Then(script, {"type Games", "wait_hidden id_static_patherror", "wait id_install_custom", "key 13",
                         "click id_static_installto", "wait_no_edit", "snapshot custom-completed",
                         "click id_install_custom", "wait id_btn_usenow", "click id_close"});
  const RunResult result = run.Run({}, script);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  // Enter completed D:\Games with the product folder.
  EXPECT_TRUE(fs::exists(run.Host("D:\\Games\\Corvane\\bin\\Corvane.exe")));
  EXPECT_EQ(run.RegValue(kSetupKey, "InstallPath"), "D:\\Games\\Corvane");
}

// Browse: the chosen folder completed with the product folder; a FAT32 drive warns after each
// Browse and the installation still goes on. (This edition is the international one, so a folder
// with characters the code page lacks passes; the unit tests judge that rule.)
TEST(WorkflowTest, CustomPanelBrowse) {
  MachineSpec spec;
  spec.g_fat32_drive = true;
  WorkflowRun run(spec);
  ASSERT_READY(run);
  const RunResult result = run.Run(
      {}, {"wait id_install", "click id_btn_arrowdown", "wait id_btn_installdir", "folder G:\\\u6e38\u620f",
           "click id_btn_installdir", "wait id_btn_quit", "snapshot fat32", "click id_btn_quit",
           "wait_hidden id_btn_quit", "folder G:\\Games", "click id_btn_installdir", "wait id_btn_quit",
           "click id_btn_quit", "wait_hidden id_btn_quit", "click id_install_custom", "wait id_btn_usenow",
           "click id_close"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  EXPECT_EQ(run.RegValue(kSetupKey, "InstallPath"), "G:\\Games\\Corvane");
  EXPECT_TRUE(fs::exists(run.Host("G:\\Games\\Corvane\\bin\\Corvane.exe")));
}

// Close while the package downloads: the "Downloading" question; No leaves the download running,
// Yes stops it, reports the quit and removes the package folder.
TEST(WorkflowTest, CloseWhileDownloading) {
  WorkflowRun run(MachineSpec{}, {"--slow", "2048"});
  ASSERT_READY(run);
  const RunResult result =
      run.Run({}, {"wait id_install", "click id_install", "wait id_static_downing", "click id_close",
                   "wait id_btn_cancal", "snapshot close-downloading", "click id_btn_cancal",
                   "wait_hidden id_btn_cancal", "wait id_static_downing", "click id_close", "wait id_btn_ok",
                   "click id_btn_ok"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  const std::vector<std::string> events = Events(run.AnalyticsRecords());
  EXPECT_NE(std::find(events.begin(), events.end(), "Downloader_Download_Fail/Quit"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "Downloader_Download_Finish"), events.end());
  EXPECT_FALSE(fs::exists(run.Host("C:\\Users\\Tester\\AppData\\Local\\CorvanePackFileder")));
  EXPECT_FALSE(fs::exists(run.Host(kInstallDir) + "/bin/Corvane.exe"));
}

// The system close command while installing shakes the window and the installation goes on; once
// complete it closes the installer.
TEST(WorkflowTest, SystemCloseWhileInstallingShakes) {
  WorkflowRun run(MachineSpec{});
  ASSERT_READY(run);
  const RunResult result = run.Run({"-auto"}, {"wait id_static_installing", "alt_f4", "snapshot installing",
                                               "wait id_btn_usenow", "alt_f4"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.script_done()) << result.script_output;
  EXPECT_TRUE(fs::exists(run.Host(kInstallDir) + "/bin/Corvane.exe"));
  const std::string log = run.Log();
  size_t count = 0;
  for (size_t at = log.find("OnSysCommand()"); at != std::string::npos;
       at = log.find("OnSysCommand()", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(run.RegValue(kSetupKey, "InstallPath"), kInstallDir);
}

// An earlier installation: its folder wins over "-installpath:", the Install button reads
// "Repair", the Custom link is hidden, and the Run value follows the earlier version.
TEST(WorkflowTest, EarlierInstallationIsRepaired) {
  const struct {
    const char* version;
    bool autorun;
  } cases[] = {{"1.0.0.7", true}, {"1.0.0.8", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    WorkflowRun run(MachineSpec{});
    ASSERT_READY(run);
    const std::string earlier = "C:\\Games\\Corvane";
    fs::create_directories(run.Host("C:\\Games") + "/Corvane");
    run.Machine(std::string("reg add ") + "'" + kSetupKey + "' InstallPath '" + earlier + "'");
    run.Machine(std::string("reg add ") + "'" + kUninstallKey + "' DisplayVersion " + c.version);
    const RunResult result =
        run.Run({"-installpath:C:\\Elsewhere\\Corvane"},
                {"wait id_install", "wait_hidden id_userinstall", "wait_hidden id_btn_arrowdown",
                 "snapshot repair", "click id_install", "wait id_btn_usenow", "click id_close"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.script_done()) << result.script_output;
    EXPECT_TRUE(fs::exists(run.Host(earlier) + "/bin/Corvane.exe"));
    EXPECT_FALSE(fs::exists(run.Host("C:\\Elsewhere")));
    EXPECT_EQ(run.RegValue(kSetupKey, "InstallPath"), earlier);
    EXPECT_NE(run.Log().find(earlier), std::string::npos);
    EXPECT_EQ(run.RegValue(kRunKey, "Corvane") != "<missing>", c.autorun);
  }
}

// The collector is down: the run completes, the records wait in the staging file, and the next
// run sends them before its own.
TEST(WorkflowTest, EventsOfARunWithoutCollectorGoWithTheNextRun) {
  MachineSpec spec;
  spec.collector_down = true;
  WorkflowRun run(spec);
  ASSERT_READY(run);
  const RunResult first = run.Run({"-auto"}, {"wait id_btn_usenow", "click id_close"});
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_TRUE(first.script_done()) << first.script_output;
  EXPECT_TRUE(fs::exists(run.Host("C:\\Program Files (x86)\\Corvane\\bin\\Corvane.exe")));
  EXPECT_TRUE(run.AnalyticsRecords().empty());
  std::ifstream staging(run.Host("C:\\Users\\Tester\\AppData\\Local\\Corvane\\staging_file"));
  const std::string staged((std::istreambuf_iterator<char>(staging)), std::istreambuf_iterator<char>());
  EXPECT_NE(staged.find("Downloader_Download_Launch"), std::string::npos) << staged;

  // The collector is back for the second run, which ends at its first click on Close.
  run.StopServices();
  ASSERT_TRUE(run.StartServices({}, /*collector_down=*/false)) << run.error();
  const RunResult second =
      run.Run({}, {"wait id_install", "click id_close", "wait id_btn_ok", "click id_btn_ok"});
  EXPECT_EQ(second.exit_code, 1);
  const std::vector<std::string> actions = Actions(run.AnalyticsRecords());
  ASSERT_GE(actions.size(), 4u);
  // The first run's events arrive first, in their order.
  EXPECT_EQ(std::vector<std::string>(actions.begin(), actions.begin() + 4),
            (std::vector<std::string>{"Downloader_Download_Launch", "Downloader_Download_Start",
                                      "Downloader_Download_Finish", "Downloader_Install_Finish"}));
}

// Pictures of every view of a whole clicked-through installation, in English and in Chinese, kept
// in <build>/artifacts/workflow/ for a person to look at.
TEST(WorkflowTest, ViewsInTwoLanguages) {
  const std::string artifacts = std::string(std::getenv("CORVANE_BUILD_DIR")) + "/artifacts/workflow";
  fs::create_directories(artifacts);
  for (const std::string language : {"lan_en", "lan_cn"}) {
    SCOPED_TRACE(language);
    WorkflowRun run(MachineSpec{}, {"--slow", "16384"});
    ASSERT_READY(run);
    const RunResult result =
        run.Run({"-lan:" + language},
                {"wait id_install", "snapshot main", "click id_userinstall", "wait id_install_custom",
                 "snapshot custom", "click id_btn_arrowup", "wait id_install", "click id_install",
                 "wait id_static_downing", "snapshot download", "wait id_static_installing",
                 "snapshot installing", "wait id_btn_usenow", "snapshot complete", "click id_close"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.script_done()) << result.script_output;
    for (const char* view : {"main", "custom", "download", "installing", "complete"}) {
      const std::string picture = run.snapshot_folder() + "/" + view + ".png";
      EXPECT_TRUE(fs::exists(picture)) << view;
      std::error_code ec;
      fs::copy_file(picture, artifacts + "/" + language + "-" + view + ".png",
                    fs::copy_options::overwrite_existing, ec);
    }
  }
}

}  // namespace
}  // namespace workflow_test
