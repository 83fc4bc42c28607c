// The command-line options, the debug environment variable and the settings derived from them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/command_line.h"
#include "app/run_settings.h"
#include "app_test_machine.h"

namespace app_test {
namespace {

using CommandLineTest = AppMachineTest;

// Defaults must equal those of a freshly built RunSettings, since each case compares every field
// and the fields a case leaves out must keep their initial value.
struct Expect {
  bool file_url_mode = false;
  bool debug = false;
  bool official_site = false;
  std::string language_code;
  std::wstring install_path_arg;
  std::string package_url;
  std::string package_size;
  std::string package_md5;
  bool auto_install = false;
  std::string run_mode;
};

struct Case {
  const char* name;
  std::vector<std::wstring> arguments;
  Expect expect;
};

TEST_F(CommandLineTest, OptionTable) {
  const Case cases[] = {
      {"no arguments", {}, {}},
      {"-fileurl: ignores its value", {L"-fileurl:http://x"}, {.file_url_mode = true}},
      {"-debug", {L"-debug"}, {.debug = true}},
      {"-lan: replaces the language code", {L"-lan:lan_jp"}, {.language_code = "lan_jp"}},
      {"-installpath: keeps the value unchanged", {L"-installpath:E:\\X"}, {.install_path_arg = L"E:\\X"}},
      {"-installpath: with blanks and wide text",
       {L"-installpath:D:\\Games \u6E38\u620F\\Corvane"},
       {.install_path_arg = L"D:\\Games \u6E38\u620F\\Corvane"}},
      {"-url:", {L"-url:http://dl.example/p.7z"}, {.package_url = "http://dl.example/p.7z"}},
      {"-size:", {L"-size:123456789"}, {.package_size = "123456789"}},
      {"-md5:", {L"-md5:0123abcd"}, {.package_md5 = "0123abcd"}},
      {"-auto alone", {L"-auto"}, {.auto_install = true, .run_mode = "upgrade"}},
      {"every option at once",
       {L"-fileurl:", L"-debug", L"-lan:lan_kr", L"-installpath:C:\\P", L"-url:u", L"-size:5", L"-md5:m",
        L"-auto"},
       {.file_url_mode = true,
        .debug = true,
        .language_code = "lan_kr",
        .install_path_arg = L"C:\\P",
        .package_url = "u",
        .package_size = "5",
        .package_md5 = "m",
        .auto_install = true,
        .run_mode = "upgrade"}},
      {"matching is case-sensitive", {L"-DEBUG", L"-Auto", L"-URL:x"}, {}},
      {"unknown arguments are ignored", {L"--help", L"install", L""}, {}},
      {"the option occurs anywhere; the value is counted from the start",
       {L"xx-debug", L"ab-url:http://x"},
       {.debug = true, .package_url = "l:http://x"}},
      {"the first option in table order decides",
       {L"-installpath:C:\\-auto\\dir"},
       {.install_path_arg = L"C:\\-auto\\dir"}},
      {"-debug before -url: in table order", {L"-url:http://h/-debug"}, {.debug = true}},
      {"the last occurrence wins", {L"-url:first", L"-url:second"}, {.package_url = "second"}},
      {"-unExternalTamber: goes on with -installpath: in the same argument",
       {L"-unExternalTamber:-installpath:D:\\Corvane"},
       {.install_path_arg = L"mber:-installpath:D:\\Corvane"}},
      {"-unExternalTamber: goes on to -url: as well",
       {L"-unExternalTamber:-url:abc"},
       {.package_url = "ternalTamber:-url:abc"}},
      {"-lan: value in the ANSI code page", {L"-lan:caf\u00E9\u4E2D"}, {.language_code = "caf\xE9?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new local RunSettings, so no case sees another's results.
    app::RunSettings s;
    app::ApplyCommandLine(c.arguments, &s);
    EXPECT_EQ(s.file_url_mode, c.expect.file_url_mode);
    EXPECT_EQ(s.debug, c.expect.debug);
    EXPECT_EQ(s.official_site, c.expect.official_site);
    EXPECT_EQ(s.language_code, c.expect.language_code);
    EXPECT_EQ(s.install_path_arg, c.expect.install_path_arg);
    EXPECT_EQ(s.package_url, c.expect.package_url);
    EXPECT_EQ(s.package_size, c.expect.package_size);
    EXPECT_EQ(s.package_md5, c.expect.package_md5);
    EXPECT_EQ(s.auto_install, c.expect.auto_install);
    EXPECT_EQ(s.run_mode, c.expect.run_mode);
  }
}

// The table can't show this because all its cases start with official_site false.
TEST_F(CommandLineTest, UnExternalTamberClearsTheOfficialSiteFlag) {
  app::RunSettings s;
  s.official_site = true;
  app::ApplyCommandLine({L"-unExternalTamber:1"}, &s);
  EXPECT_FALSE(s.official_site);
}

// Values are cut to kMaxOptionValueUnits UTF-16 units.
TEST_F(CommandLineTest, ValuesAreCutAtTheBufferCapacityInUtf16Units) {
  const std::wstring option = L"-installpath:";
  struct Row {
    const char* name;
    std::wstring value;
    std::wstring kept;
  };
  const std::wstring max(app::kMaxOptionValueUnits, L'a');
  // A character outside the Basic Multilingual Plane takes two units and is never split.
  const std::wstring pair_at_end = std::wstring(app::kMaxOptionValueUnits - 1, L'a') + L"\U0001F600";
  // With capacity N, N-2 letters plus the pair need exactly N units and stay whole, while N-1
  // letters plus the pair would need N+1, so the pair is dropped and N-1 letters remain instead of
  // a lone half.
  const Row rows[] = {
      {"exactly at capacity", max, max},
      {"one unit over", max + L"b", max},
      {"far over", std::wstring(10000, L'c'), std::wstring(app::kMaxOptionValueUnits, L'c')},
      {"surrogate pair straddling the end", pair_at_end, std::wstring(app::kMaxOptionValueUnits - 1, L'a')},
      {"surrogate pair fitting", std::wstring(app::kMaxOptionValueUnits - 2, L'a') + L"\U0001F600",
       std::wstring(app::kMaxOptionValueUnits - 2, L'a') + L"\U0001F600"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    app::RunSettings s;
    // The option name and its value form one argument; as the exact-capacity row shows, the name's
    // own units don't count against the capacity.
    app::ApplyCommandLine({option + row.value}, &s);
    EXPECT_EQ(s.install_path_arg, row.kept);
  }
}

}  // namespace
}  // namespace app_test
