// Language choice (by code, from the system, in start-up order) and the prompt texts.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>

#include "app/app_config.h"
#include "app/config_file.h"
#include "app/internal/prompt_fallback_table.h"
#include "app/language.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "app/startup_settings.h"
#include "app_test_machine.h"
#include "platform/resource.h"
#include "platform/shell_folders.h"

namespace app_test {
namespace {

using LanguageTest = AppMachineTest;

// The four run settings that a language choice fills in. fallback_index is the row of the built-in
// prompt table that LoadPromptTexts reads when it has no prompt file (see
// FallbackTableWhenNoFileCouldBeHad).
struct Chosen {
  int32_t language_id;
  const wchar_t* language_key;
  const wchar_t* prompt_resource;
  int32_t fallback_index;
};

// Reads the process-wide RunSettings, so each case has to reset them first, or a value left by an
// earlier case could pass for a new one.
void ExpectChosen(const Chosen& expect) {
  const app::RunSettings& s = app::GetRunSettings();
  EXPECT_EQ(s.language_id, expect.language_id);
  EXPECT_EQ(s.language_key, expect.language_key);
  EXPECT_EQ(s.prompt_resource, expect.prompt_resource);
  EXPECT_EQ(s.fallback_index, expect.fallback_index);
}

TEST_F(LanguageTest, ByCode) {
  // Each case stores 5 in fallback_index before the call. A case that still expects 5 shows that
  // this code leaves the row alone: lan_th sets id 11 and its prompt resource, but row 5 stays.
  constexpr int32_t kEarlier = 5;  // a row no code sets, to show which codes keep it
  struct Case {
    const char* code;
    Chosen expect;
  };
  // Five codes set their own fallback row (lan_cn row 1, lan_en row 0, and so on). Three others
  // set only the id, key and resource. A code outside the table, a code in the wrong case, or an
  // empty code all give English with row 0.
  const Case cases[] = {
      {"lan_cn", {0, L"lan_cn", L"PROMPTINFO", 1}},
      {"lan_en", {1, L"lan_en", L"ENGPROMPTINFO", 0}},
      {"lan_kr", {2, L"lan_kr", L"KRPROMPTINFO", 2}},
      {"lan_jp", {3, L"lan_jp", L"JPPROMPTINFO", 3}},
      {"lan_vn", {4, L"lan_vn", L"VNPROMPTINFO", 4}},
      {"lan_th", {11, L"lan_th", L"THPROMPTINFO", kEarlier}},
      {"lan_id", {13, L"lan_id", L"IDPROMPTINFO", kEarlier}},
      {"lan_tw", {14, L"lan_tw", L"TWPROMPTINFO", kEarlier}},
      {"lan_ru", {1, L"lan_en", L"ENGPROMPTINFO", 0}},  // outside the table: English
      {"LAN_JP", {1, L"lan_en", L"ENGPROMPTINFO", 0}},  // compared exactly
      {"", {1, L"lan_en", L"ENGPROMPTINFO", 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The reset comes before the preset row, so the preset survives into the call under test.
    app::ResetRunSettingsForTesting();
    app::GetRunSettings().fallback_index = kEarlier;
    app::SetLanguageByCode(c.code);
    ExpectChosen(c.expect);
  }
}

// Maps the machine's language id to a language. Japanese sets its fallback row (3), while Korean
// and Vietnamese keep the earlier row, unlike SetLanguageByCode. Simplified Chinese and Russian
// fall back to English with row 0.
TEST_F(LanguageTest, FromTheSystemLanguage) {
  constexpr int32_t kEarlier = 5;
  struct Case {
    const char* lang_id;
    Chosen expect;
  };
  const Case cases[] = {
      {"0x0404", {14, L"lan_tw", L"TWPROMPTINFO", kEarlier}},
      {"0x0411", {3, L"lan_jp", L"JPPROMPTINFO", 3}},
      {"0x0412", {2, L"lan_kr", L"KRPROMPTINFO", kEarlier}},  // unlike the code, keeps the row
      {"0x041E", {11, L"lan_th", L"THPROMPTINFO", kEarlier}},
      {"0x0421", {13, L"lan_id", L"IDPROMPTINFO", kEarlier}},
      {"0x042A", {4, L"lan_vn", L"VNPROMPTINFO", kEarlier}},  // unlike the code, keeps the row
      {"0x0409", {1, L"lan_en", L"ENGPROMPTINFO", 0}},
      {"0x0804", {1, L"lan_en", L"ENGPROMPTINFO", 0}},  // simplified Chinese only by code
      {"0x0419", {1, L"lan_en", L"ENGPROMPTINFO", 0}},  // Russian has no prompt table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang_id);
    // Each case simulates a machine whose system language is the given hex id.
    UseMachine({.language_id = c.lang_id});
    app::ResetRunSettingsForTesting();
    app::GetRunSettings().fallback_index = kEarlier;
    app::SetLanguageFromSystem();
    ExpectChosen(c.expect);
    // The raw system id is recorded even when the choice falls back to English. For example
    // "0x0419" parsed in base 16 gives 1049, which is stored although the language chosen is
    // English.
    EXPECT_EQ(app::GetRunSettings().system_language_id, std::stoi(c.lang_id, nullptr, 16));
  }
}

// ChooseLanguage works in steps. In the international edition a saved conf.ini language is used,
// and the system is then not consulted (the remembered id stays 0). Otherwise the system language
// decides. A given code is applied last, with by-code rules, so a code that sets no row keeps the
// row of the earlier step (lan_th after Japanese keeps row 3).
TEST_F(LanguageTest, StartupOrder) {
  struct Case {
    const char* name;
    const char* system;
    const char* saved;  // conf.ini
    bool international;
    const char* given;  // built-in setting or "-lan:"
    Chosen expect;
    // 0 where the system language was never looked at, because a saved language was taken.
    uint16_t remembered_system_id;
  };
  const Case cases[] = {
      {"simplified Chinese system, nothing saved or given",
       "0x0804",
       "",
       true,
       "",
       {1, L"lan_en", L"ENGPROMPTINFO", 0},
       0x0804},
      {"saved lan_cn in the international edition",
       "0x0409",
       "lan_cn",
       true,
       "",
       {0, L"lan_cn", L"PROMPTINFO", 1},
       0},
      {"saved language ignored outside the international edition",
       "0x0411",
       "lan_cn",
       false,
       "",
       {3, L"lan_jp", L"JPPROMPTINFO", 3},
       0x0411},
      {"-lan:lan_th after a Japanese system keeps the Japanese row",
       "0x0411",
       "",
       true,
       "lan_th",
       {11, L"lan_th", L"THPROMPTINFO", 3},
       0x0411},
      {"-lan:lan_jp overrides the saved language",
       "0x0409",
       "lan_kr",
       true,
       "lan_jp",
       {3, L"lan_jp", L"JPPROMPTINFO", 3},
       0},
      {"saved lan_vn then given lan_tw keeps the Vietnamese row",
       "0x0409",
       "lan_vn",
       true,
       "lan_tw",
       {14, L"lan_tw", L"TWPROMPTINFO", 4},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseMachine({.language_id = c.system});
    app::ResetRunSettingsForTesting();
    app::RunSettings& s = app::GetRunSettings();
    s.product_name = L"Corvane";
    s.international = c.international;
    // The code given by the built-in setting or "-lan:", applied after the system or saved choice.
    s.language_code = c.given;
    // An empty saved value means no conf.ini is written, so ChooseLanguage finds no saved
    // language.
    if (*c.saved)
      app::CConfigFile::Get().Write(L"setting", L"language",
                                    std::wstring(c.saved, c.saved + std::strlen(c.saved)),
                                    app::GetAppConfig().GetDataFolder() + L"\\conf.ini");
    app::ChooseLanguage();
    // saved_language records what conf.ini holds even when it is not applied, as in the
    // non-international case.
    EXPECT_EQ(s.saved_language, c.saved);
    ExpectChosen(c.expect);
    EXPECT_EQ(s.system_language_id, c.remembered_system_id);
  }
}

// Layout resource names for the main window and the prompt dialog, compared exactly including
// their mixed case. Id 5 has its own layouts, although no code in ByCode yields it. Ids 6 and -1
// fall back to the English layouts.
TEST_F(LanguageTest, LayoutResourcesByLanguageId) {
  struct Case {
    int32_t id;
    const wchar_t* main;
    const wchar_t* dialog;
  };
  const Case cases[] = {
      {0, L"UIMAINWINDOW", L"UICANNOTDOWN"},        {1, L"ENGUIMAINWINDOW", L"ENGUICANNOTDOWN"},
      {2, L"KRUIMainWindow", L"KRUICANNOTDOWN"},    {3, L"JPUIMainWindow", L"JPUICANNOTDOWN"},
      {4, L"VNUIMainWindow", L"VNUICANNOTDOWN"},    {5, L"RUUIMainWindow", L"RUUICANNOTDOWN"},
      {11, L"THUIMAINWINDOW", L"THUICANNOTDOWN"},   {13, L"IDUIMAINWINDOW", L"IDUICANNOTDOWN"},
      {14, L"TWUIMainWindow", L"TWUICANNOTDOWN"},   {6, L"ENGUIMAINWINDOW", L"ENGUICANNOTDOWN"},
      {-1, L"ENGUIMAINWINDOW", L"ENGUICANNOTDOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(app::MainLayoutResource(c.id), c.main);
    EXPECT_EQ(app::PromptDialogLayoutResource(c.id), c.dialog);
  }
}

// --- Prompt texts ---------------------------------------------------------------------------------

class PromptTest : public AppMachineTest {
 protected:
  // Maps a Windows-style path to the host file system before testing for the file.
  static bool Exists(const std::wstring& windows_path) { return std::filesystem::exists(Host(windows_path)); }
};

// For each of the eight prompt resources, the resource must exist as XML and must not open with a
// UTF-8 byte-order mark. It is written to a temporary file and loaded, and then every key that
// PromptKeys lists must read non-empty.
TEST_F(PromptTest, EveryTableCarriesEveryKey) {
  for (const wchar_t* name : {L"PROMPTINFO", L"ENGPROMPTINFO", L"KRPROMPTINFO", L"JPPROMPTINFO",
                              L"VNPROMPTINFO", L"THPROMPTINFO", L"IDPROMPTINFO", L"TWPROMPTINFO"}) {
    SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
    const auto bytes = platform::FindResource(name, platform::kResourceTypeXml);
    ASSERT_TRUE(bytes);
    ASSERT_GE(bytes->size(), 3u);
    EXPECT_FALSE((*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) << "no byte-order mark";
    app::ResetRunSettingsForTesting();
    // Sets the resource directly, without a language choice, so each table is checked on its own.
    app::GetRunSettings().prompt_resource = name;
    app::WritePromptTableFile();
    app::LoadPromptTexts();
    for (std::string_view key : app::PromptKeys()) {
      SCOPED_TRACE(std::string(key));
      EXPECT_FALSE(app::GetPromptText(key).empty());
    }
    EXPECT_EQ(app::GetPromptText("FAQUrl").rfind(L"https://", 0), 0u);
    EXPECT_EQ(app::GetPromptText("OfficialUrl").rfind(L"https://", 0), 0u);
  }
}

TEST_F(PromptTest, EnglishTableThroughTheTemporaryFile) {
  // Picks ENGPROMPTINFO as the prompt resource. WritePromptTableFile then copies it to a temporary
  // file whose name starts with "TAM" in the temp folder, and stores its path in prompt_file.
  app::SetLanguageByCode("lan_en");
  app::WritePromptTableFile();
  const std::wstring file = app::GetRunSettings().prompt_file;
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::path(Host(file)).filename().string().rfind("TAM", 0), 0u);
  EXPECT_NE(file.find(platform::GetTempPath()), std::wstring::npos);
  ASSERT_TRUE(Exists(file));

  app::LoadPromptTexts();
  EXPECT_FALSE(Exists(file)) << "the temporary prompt file is deleted after loading";
  EXPECT_EQ(app::GetPromptText("ServiceError"), L"Server error, please try again later!");
  EXPECT_EQ(app::GetPromptText("Repair"), L"Overwrite Install");
  // Key lookup ignores case. The table's FreeDisk1 is found as FREEDISK1 here and as freedisk1
  // below.
  EXPECT_EQ(app::GetPromptText("FREEDISK1"), L"Low disk space on ");  // spelled FreeDisk1 in the table
  EXPECT_EQ(app::GetPromptText("FREEDISK2"),
            L" drive to perform the installation. Please free up at least 2GB of disk space.");
  EXPECT_EQ(
      app::GetPromptText("Official"),
      L"Corvane only supports Android 64bit. We detected that your operating system is Android 7(32bit), "
      L"please download Elmora to enjoy playing with a big screen! ");
  EXPECT_EQ(app::GetPromptText("freedisk1"), app::GetPromptText("FREEDISK1"));
  EXPECT_EQ(app::GetPromptText("Installing"), L"") << "not a key the installer reads";
}

// A prompt file that lacks most keys: the fallback row is set to Japanese, yet missing keys read
// empty, because the fallback table is used only when no file was read. The quoted value comes
// back without its quotes, its UTF-8 bytes turned into wide characters.
TEST_F(PromptTest, KeysMissingFromATranslationReadEmpty) {
  const std::wstring file = platform::GetTempPath() + L"TAM1234.tmp";
  std::ofstream(Host(file), std::ios::binary) << "[INFO]\r\nServiceError=\"\xE3\x82\xB5\xE3\x83\xBC\"\r\n"
                                                 "Repair=plain\r\n";
  app::GetRunSettings().prompt_file = file;
  app::GetRunSettings().fallback_index = app::kFallbackJapanese;
  app::LoadPromptTexts();
  EXPECT_EQ(app::GetPromptText("ServiceError"), L"\u30B5\u30FC");
  EXPECT_EQ(app::GetPromptText("Repair"), L"plain");
  EXPECT_EQ(app::GetPromptText("Memsize"), L"") << "no fallback when the table was read";
  EXPECT_EQ(app::GetPromptText("DiskSpace"), L"");
  // Loading deletes the prompt file even when this test wrote it by hand, not
  // WritePromptTableFile.
  EXPECT_FALSE(Exists(file));
}

TEST_F(PromptTest, ValuesAreCutAt399Bytes) {
  // 200 two-byte characters: the cut at 399 bytes falls inside the last one, which is dropped.
  std::string value;
  for (int i = 0; i < 200; ++i)
    value += "\xC3\xA9";
  const std::wstring file = platform::GetTempPath() + L"TAM99.tmp";
  std::ofstream(Host(file), std::ios::binary) << "[INFO]\r\nSystem=" << value << "\r\n";
  app::GetRunSettings().prompt_file = file;
  app::LoadPromptTexts();
  // 200 × 2 = 400 bytes; the cut at 399 leaves 199 whole characters and one lone lead byte. The
  // lone byte produces nothing, so 199 characters remain.
  EXPECT_EQ(app::GetPromptText("System"), std::wstring(199, L'\u00E9'));
}

// After the reset no prompt file is set, so LoadPromptTexts reads only the fallback row. The
// Korean, Japanese, Vietnamese and Russian rows give the English "Authority" text; the Chinese row
// gives its own.
TEST_F(PromptTest, FallbackTableWhenNoFileCouldBeHad) {
  struct Case {
    int32_t row;
    const char* key;
    std::wstring_view expect;
  };
  const Case cases[] = {
      {app::kFallbackEnglish, "DiskSpace",
       L"There is not enough disk space, please free sufficient space for installation first."},
      {app::kFallbackEnglish, "Authority", L"Installation failed. Please run as administrator."},
      {app::kFallbackChinese, "Repair", L"\u8986\u76D6\u5B89\u88C5"},
      {app::kFallbackKorean, "Authority", L"Installation failed. Please run as administrator."},
      {app::kFallbackJapanese, "Authority", L"Installation failed. Please run as administrator."},
      {app::kFallbackVietnamese, "Authority", L"Installation failed. Please run as administrator."},
      {app::kFallbackRussian, "Authority", L"Installation failed. Please run as administrator."},
      {app::kFallbackEnglish, "Reboot", L""},         // no slot: empty
      {app::kFallbackEnglish, "ApkInstalling", L""},  // slot 3 is read by no key
      {app::kFallbackEnglish, "FAQUrl", L""},
      {app::kFallbackEnglish, "FREEDISK1", L"Low disk space on "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " row " + std::to_string(c.row));
    app::ResetRunSettingsForTesting();
    app::GetRunSettings().fallback_index = c.row;
    app::LoadPromptTexts();
    EXPECT_EQ(app::GetPromptText(c.key), c.expect);
  }
}

TEST_F(PromptTest, FallbackRowsHaveEveryTextSlotFilled) {
  for (int32_t row = 0; row < app::kFallbackRowCount; ++row) {
    for (int slot = 0; slot < app::internal::kFallbackSlotCount; ++slot) {
      SCOPED_TRACE(std::to_string(row) + "/" + std::to_string(slot));
      // Slots 0 to 16, 20 and 21 carry text in every row; slots 17 to 19 and any later slot are
      // empty.
      const bool used = slot <= 16 || slot == 20 || slot == 21;
      EXPECT_EQ(app::internal::FallbackSlotText(row, slot).empty(), !used);
    }
  }
  // The Chinese row says "Authority" in Chinese; the four others carry the English text.
  EXPECT_NE(app::internal::FallbackSlotText(app::kFallbackChinese, 16),
            app::internal::FallbackSlotText(app::kFallbackEnglish, 16));
  // Rows outside the table, past the end or negative, give empty text.
  EXPECT_TRUE(app::internal::FallbackSlotText(6, 0).empty());
  EXPECT_TRUE(app::internal::FallbackSlotText(-1, 0).empty());
}

// A resource that does not exist leaves prompt_file empty, so loading falls back to the row set
// next, here the English one.
TEST_F(PromptTest, MissingPromptResourceLeavesNoFile) {
  app::GetRunSettings().prompt_resource = L"NOPROMPTINFO";
  app::WritePromptTableFile();
  EXPECT_TRUE(app::GetRunSettings().prompt_file.empty());
  app::GetRunSettings().fallback_index = app::kFallbackEnglish;
  app::LoadPromptTexts();
  EXPECT_EQ(app::GetPromptText("ServiceError"), L"Server error, please try again later!");
}

}  // namespace
}  // namespace app_test
