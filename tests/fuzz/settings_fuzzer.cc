// The installer's own settings texts. Every input is read three ways, as start-up reads them:
// as the built-in settings XML, as conf.ini (the saved language) and as a prompt table, both
// through the private-profile functions; and as an INI document that is written back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/config_file.h"
#include "app/custom_settings.h"
#include "app/prompt_texts.h"
#include "app/run_settings.h"
#include "app/xml_helper.h"
#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

namespace {

constexpr wchar_t kIniPath[] = L"C:\\fuzz\\conf.ini";

std::string IniHostPath() {
  return fuzz::MachineRoot() + "/drive_c/fuzz/conf.ini";
}

void ReadAsSettingsXml(std::string_view text) {
  app::CXmlHelper xml;
  xml.LoadFromText(text);
  app::RunSettings settings;
  app::ApplyCustomSettings(xml, &settings);
}

void ReadAsConfAndPromptTable(std::string_view text) {
  fuzz::WriteHostFile(IniHostPath(), text);
  const std::string language = app::CConfigFile::Get().Read("setting", "language", kIniPath);
  FUZZ_CHECK(language.size() < app::CConfigFile::kReadBufferSize);

  // The prompt table file is deleted once read, as after start-up.
  app::GetRunSettings().prompt_file = kIniPath;
  app::LoadPromptTexts();
  for (std::string_view key : app::PromptKeys())
    FUZZ_CHECK(app::GetPromptText(key).size() < app::CConfigFile::kReadBufferSize);
  FUZZ_CHECK(!std::filesystem::exists(IniHostPath()));
}

// A rewrite keeps every section and key the document had.
void ReadAndRewriteIni(std::string_view text) {
  const platform::IniFile ini = platform::IniFile::Parse(text);
  const platform::IniFile again = platform::IniFile::Parse(ini.Serialize());
  FUZZ_CHECK(again.SectionNames() == ini.SectionNames());
  for (const std::string& section : ini.SectionNames())
    FUZZ_CHECK(again.Entries(section) == ini.Entries(section));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::filesystem::create_directories(fuzz::MachineRoot() + "/drive_c/fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  ReadAsSettingsXml(text);
  ReadAsConfAndPromptTable(text);
  ReadAndRewriteIni(text);
  return 0;
}
