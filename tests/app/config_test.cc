// The configuration sources: the compiled-in constants, the built-in settings document and conf.ini.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_config.h"
#include "app/config_file.h"
#include "app/custom_settings.h"
#include "app/run_settings.h"
#include "app/xml_helper.h"
#include "app_test_machine.h"

namespace app_test {
namespace {

using ConfigTest = AppMachineTest;

// The compiled-in values are fixed: four 32-character upper-case hex codes whose CN and Intl
// variants are equal, plus the product, publisher, log and pack folder names.
TEST_F(ConfigTest, CompiledInConstants) {
  const app::IAppConfig& config = app::GetAppConfig();
  // Every call returns the same shared object, so all the getters below read one instance.
  EXPECT_EQ(&config, &app::GetAppConfig());
  EXPECT_EQ(config.GetConfigVersion(), 1000);
  EXPECT_EQ(config.GetShortcutExtension(), L".lnk");
  for (const std::string& code : {config.GetDefaultTokenCn(), config.GetDefaultTokenIntl(),
                                  config.GetAppCodeCn(), config.GetAppCodeIntl()}) {
    EXPECT_EQ(code.size(), 32u);
    EXPECT_EQ(code.find_first_not_of("0123456789ABCDEF"), std::string::npos) << code;
  }
  EXPECT_EQ(config.GetDefaultTokenCn(), config.GetDefaultTokenIntl());
  EXPECT_EQ(config.GetAppCodeCn(), config.GetAppCodeIntl());
  EXPECT_EQ(config.GetProductNameA(), "Corvane");
  EXPECT_EQ(config.GetProductNameW(), L"Corvane");
  EXPECT_EQ(config.GetPublisher(), L"Palverin Technology Co. Ltd.");
  EXPECT_EQ(config.GetProtocolDescription(), L"URL:Corvane Protocol");
  EXPECT_EQ(config.GetLogFolderName(), "CorvaneDownloaderLog");
  EXPECT_EQ(config.GetLogFolderNameAlt(), "CorvaneDownloaderLog");
  EXPECT_EQ(config.GetPackFolderName(), L"CorvanePackFileder");
}

TEST_F(ConfigTest, FoldersFollowTheProductNameAsReadAtThatMoment) {
  const app::IAppConfig& config = app::GetAppConfig();
  const std::wstring local = L"C:\\Users\\Tester\\AppData\\Local";
  // Before the built-in settings are read the product name is empty.
  EXPECT_EQ(config.GetDataFolder(), local + L"\\");
  // This writes into the global RunSettings, which the fixture resets after the test.
  app::GetRunSettings().product_name = L"Corvane";
  // The data folder is the local application-data folder, a backslash and the product name read at
  // this call, so the earlier empty name gave only a trailing backslash.
  EXPECT_EQ(config.GetDataFolder(), local + L"\\Corvane");
  EXPECT_EQ(config.GetWorkFolder(), local + L"\\Corvane\\CorvaneDownloader");
  // Host maps the Windows path onto this test's machine root; the getters compute paths and create
  // nothing.
  EXPECT_FALSE(std::filesystem::exists(Host(config.GetDataFolder()))) << "the data folder is not created";
}

TEST_F(ConfigTest, BuiltInResourceFillsRunSettings) {
  // ReadCustomSettings takes no target and fills the settings that GetRunSettings returns; the
  // built-in document leaves token and language empty and rotation off.
  app::ReadCustomSettings();
  const app::RunSettings& s = app::GetRunSettings();
  EXPECT_FALSE(s.rotational);
  EXPECT_EQ(s.product_exe, L"Corvane.exe");
  EXPECT_EQ(s.product_name, L"Corvane");
  EXPECT_EQ(s.uninstaller_exe, L"Corvane_unload.exe");
  EXPECT_EQ(s.window_class, L"CorvaneDownloaderWindow");
  EXPECT_EQ(s.player_version, "1.0.0.0000");
  EXPECT_EQ(s.rom_version, "7");
  EXPECT_EQ(s.token, "");
  EXPECT_EQ(s.language_code, "");
  EXPECT_EQ(s.process_names, (std::vector<std::string>{"Corvane.exe", "Corvane_unload.exe"}));
}

TEST_F(ConfigTest, SettingConversions) {
  struct Case {
    const char* document;
    bool rotational;
  };
  // In these cases "false", "No", "0" and a word starting with "false" turn rotation off, while
  // any other value, an empty one or no value attribute turns it on; when the element repeats, the
  // last one decides.
  const Case cases[] = {
      {"<Root><Rotational/></Root>", true},  // no "value": the rotation is on
      {"<Root><Rotational value=\"TRUE\"/></Root>", true},
      {"<Root><Rotational value=\"Yes\"/></Root>", true},
      {"<Root><Rotational value=\"1\"/></Root>", true},
      {"<Root><Rotational value=\"false\"/></Root>", false},
      {"<Root><Rotational value=\"No\"/></Root>", false},
      {"<Root><Rotational value=\"0\"/></Root>", false},
      {"<Root><Rotational value=\"falsehood\"/></Root>", false},  // a prefix decides
      {"<Root><Rotational value=\"maybe\"/></Root>", true},
      {"<Root><Rotational value=\"\"/></Root>", true},
      {"<Root><Rotational value=\"true\"/><Rotational value=\"false\"/></Root>", false},  // last wins
      {"<Root><Rotational value=\"false\"/><Rotational/></Root>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // A new helper and a new settings object for each case keep earlier documents out of later
    // results.
    app::CXmlHelper xml;
    ASSERT_TRUE(xml.LoadFromText(c.document));
    app::RunSettings settings;
    ASSERT_TRUE(app::ApplyCustomSettings(xml, &settings));
    EXPECT_EQ(settings.rotational, c.rotational);
  }
}

TEST_F(ConfigTest, KeyOrderAndUnknownElementsDoNotMatter) {
  const char* forward =
      "<Root><tamber value=\"Corvane\"/><tamber_exe value=\"Corvane.exe\"/><language value=\"lan_jp\"/>"
      "<main_title value=\"Corvane \xE5\xAE\x89\xE8\xA3\x85\"/><token value=\"abc\"/></Root>";
  // Both documents hold the same keys in a different order under different root names, and the
  // second adds elements that are no key; both must give the same settings.
  const char* shuffled =
      "<Settings><token value=\"abc\"/><has_multiplayer value=\"true\"/><main_title value=\"Corvane "
      "\xE5\xAE\x89\xE8\xA3\x85\"/><Tamber value=\"Other\"/><language value=\"lan_jp\"/><check_language "
      "value=\"true\"/><tamber_exe value=\"Corvane.exe\"/><tamber value=\"Corvane\"/></Settings>";
  app::RunSettings a;
  app::RunSettings b;
  app::CXmlHelper xml_a;
  app::CXmlHelper xml_b;
  // Load results are not checked here; ApplyCustomSettings is asserted below for both.
  xml_a.LoadFromText(forward);
  xml_b.LoadFromText(shuffled);
  ASSERT_TRUE(app::ApplyCustomSettings(xml_a, &a));
  ASSERT_TRUE(app::ApplyCustomSettings(xml_b, &b));
  for (const app::RunSettings* s : {&a, &b}) {
    EXPECT_EQ(s->product_name, L"Corvane");  // "Tamber" differs in case and is not a key
    EXPECT_EQ(s->product_exe, L"Corvane.exe");
    EXPECT_EQ(s->language_code, "lan_jp");
    // The title is written in UTF-8 in the document and compared as wide text, so
    // ApplyCustomSettings converts it.
    EXPECT_EQ(s->main_title, L"Corvane \u5B89\u88C5");
    EXPECT_EQ(s->token, "abc");
    EXPECT_FALSE(s->rotational);
  }
}

TEST_F(ConfigTest, MalformedDocumentKeepsWhatWasParsedBeforeTheError) {
  app::CXmlHelper xml;
  // A parse error still leaves the elements read before it in the helper; ApplyCustomSettings
  // applies them and returns true.
  EXPECT_FALSE(xml.LoadFromText("<Root><tamber value=\"Corvane\"/><tamber_exe value=\"A.exe\"/><broken <<<"));
  app::RunSettings settings;
  ASSERT_TRUE(app::ApplyCustomSettings(xml, &settings));
  EXPECT_EQ(settings.product_name, L"Corvane");
  EXPECT_EQ(settings.product_exe, L"A.exe");

  // Cut inside a UTF-8 character (a truncated file): the parse ends at the cut, never past it.
  for (const char* cut : {"\xF0", "\xF0\x9F\x98", "\xE4"}) {
    app::CXmlHelper truncated;
    // The token element is cut inside a character, so it is not applied, while the complete tamber
    // element before it is.
    EXPECT_FALSE(truncated.LoadFromText("<Root><tamber value=\"Corvane\"/><token value=\"" +
                                        std::string(40, 'x') + cut));
    app::RunSettings from_truncated;
    ASSERT_TRUE(app::ApplyCustomSettings(truncated, &from_truncated));
    EXPECT_EQ(from_truncated.product_name, L"Corvane");
    EXPECT_TRUE(from_truncated.token.empty());
  }

  app::CXmlHelper empty;
  EXPECT_FALSE(empty.LoadFromText("not xml at all"));
  app::RunSettings untouched;
  // With nothing parsed at all, ApplyCustomSettings returns false and leaves the settings as they
  // were.
  EXPECT_FALSE(app::ApplyCustomSettings(empty, &untouched));
  EXPECT_TRUE(untouched.product_name.empty());

  app::CXmlHelper missing;
  // A resource that doesn't exist fails to load and leaves no root element.
  EXPECT_FALSE(missing.LoadFromResource(nullptr, L"NO_SUCH_RESOURCE", L"XML"));
  EXPECT_EQ(missing.RootElement(), nullptr);
}

TEST_F(ConfigTest, AttributeReaders) {
  app::CXmlHelper xml;
  ASSERT_TRUE(xml.LoadFromText("<w><c id=\"id_install\" x=\"12\" y=\"-3\" z=\"abc\"/><d/></w>"));
  const auto children = app::CXmlHelper::ChildElements(xml.RootElement());
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(app::CXmlHelper::TagName(xml.RootElement()), L"w");
  EXPECT_EQ(app::CXmlHelper::TagName(children[1]), L"d");
  EXPECT_EQ(app::CXmlHelper::StringAttr(children[0], "id"), L"id_install");
  EXPECT_EQ(app::CXmlHelper::StringAttr(children[0], "none"), L"");
  // IntAttr gives 0 for text that isn't a number and its third argument when the attribute is
  // missing; StringAttr gives an empty string when missing.
  EXPECT_EQ(app::CXmlHelper::IntAttr(children[0], "x"), 12);
  EXPECT_EQ(app::CXmlHelper::IntAttr(children[0], "y"), -3);
  EXPECT_EQ(app::CXmlHelper::IntAttr(children[0], "z"), 0);
  EXPECT_EQ(app::CXmlHelper::IntAttr(children[0], "none", 7), 7);
  // A null element has no children and gives an empty list.
  EXPECT_TRUE(app::CXmlHelper::ChildElements(nullptr).empty());
}

TEST_F(ConfigTest, ConfFileIsCreatedWithItsFolderByTheFirstWrite) {
  const std::wstring conf = L"C:\\Users\\Tester\\AppData\\Local\\Corvane\\deeper\\conf.ini";
  // Reading before the file exists gives an empty string; the first Write then creates conf.ini
  // together with the missing deeper folder.
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "language", conf), "");
  app::CConfigFile::Get().Write(L"setting", L"language", L"lan_jp", conf);
  ASSERT_TRUE(std::filesystem::is_regular_file(Host(conf)));
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "language", conf), "lan_jp");
  // Section and key names match without regard to case.
  EXPECT_EQ(app::CConfigFile::Get().Read("SETTING", "Language", conf), "lan_jp");
  app::CConfigFile::Get().Write(L"setting", L"version", L"1.0.0.0000", conf);
  // Writing a second key keeps the first one in the same section.
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "language", conf), "lan_jp");
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "version", conf), "1.0.0.0000");
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "missing", conf), "");
}

TEST_F(ConfigTest, ConfFileReadKeepsAtMost399Bytes) {
  // On this test's machine C:\conf.ini lies at the top of the drive_c host folder.
  const std::wstring conf = L"C:\\conf.ini";
  app::CConfigFile::Get().Write(L"setting", L"long", std::wstring(500, L'x'), conf);
  // A read returns at most 399 bytes, so the 500 written characters come back cut to 399.
  EXPECT_EQ(app::CConfigFile::Get().Read("setting", "long", conf), std::string(399, 'x'));
}

}  // namespace
}  // namespace app_test
