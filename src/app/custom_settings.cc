/*
 * Applies the built-in XML settings to RunSettings. ReadCustomSettings loads the resource through
 * CXmlHelper with RunSettings' module instance, and ApplyCustomSettings walks the root's direct
 * children. Each child whose name matches a kSettingKeys entry goes to Store, which copies its
 * "value" attribute into the field for that key. Language, versions and token are narrowed to
 * ANSI, most other values stay wide, and the two executable names are also collected in
 * process_names.
 */
#include "app/custom_settings.h"

#include <tinyxml.h>

#include "app/log_assist.h"
#include "app/xml_helper.h"
#include "platform/resource.h"
#include "platform/text_encoding.h"

namespace app {

namespace {

constexpr char kValueAttribute[] = "value";

// In the order the reader tests them.
constexpr std::string_view kSettingKeys[] = {
    "Rotational",
    "tamber_exe",
    "tamber",
    "tamber_uninstall",
    "tamber_installer_win",
    "tamber_shortcut_name",
    "uninstall_shortcut_name",
    "shortcut_name_path",
    "language",
    "main_title",
    "player_version",
    "rom_version",
    "token",
};

void Store(std::string_view key, const TiXmlElement* element, RunSettings* s) {
  // The attribute is read as wide text before dispatch, even for "Rotational", which then reads it
  // again as a bool.
  const std::wstring wide = CXmlHelper::StringAttr(element, kValueAttribute);
  if (key == "Rotational") {
    s->rotational = CXmlHelper::BoolAttr(element, kValueAttribute);
  } else if (key == "tamber_exe") {
    s->product_exe = wide;
    // process_names grows on every occurrence, so a repeated key adds its name twice while
    // product_exe keeps only the last one.
    s->process_names.push_back(platform::WideToAnsi(wide));
  } else if (key == "tamber") {
    s->product_name = wide;
  } else if (key == "tamber_uninstall") {
    s->uninstaller_exe = wide;
    s->process_names.push_back(platform::WideToAnsi(wide));
  } else if (key == "tamber_installer_win") {
    s->window_class = wide;
  } else if (key == "tamber_shortcut_name") {
    s->shortcut_name = wide;
  } else if (key == "uninstall_shortcut_name") {
    s->uninstall_shortcut_name = wide;
  } else if (key == "shortcut_name_path") {
    s->shortcut_folder = wide;
  } else if (key == "language") {
    s->language_code = platform::WideToAnsi(wide);
  } else if (key == "main_title") {
    s->main_title = wide;
  } else if (key == "player_version") {
    s->player_version = platform::WideToAnsi(wide);
  } else if (key == "rom_version") {
    s->rom_version = platform::WideToAnsi(wide);
  } else if (key == "token") {
    s->token = platform::WideToAnsi(wide);
  }
}

}  // namespace

bool ApplyCustomSettings(const CXmlHelper& xml, RunSettings* settings) {
  const TiXmlElement* root = xml.RootElement();
  if (!root)
    return false;
  // Only direct children of the root are visited; deeper elements are never read.
  for (const TiXmlElement* element : CXmlHelper::ChildElements(root)) {
    const std::string& name = element->ValueStr();
    for (std::string_view key : kSettingKeys) {
      // Exact, case-sensitive comparison: an element named "Token" is skipped.
      if (name == key) {
        Store(key, element, settings);
        break;
      }
    }
  }
  return true;
}

void ReadCustomSettings(std::wstring_view resource_name) {
  RunSettings& settings = GetRunSettings();
  CXmlHelper xml;
  // The load result is not checked here; a failed load shows up as a missing root in
  // ApplyCustomSettings.
  xml.LoadFromResource(settings.instance, resource_name, platform::kResourceTypeXml);
  // Only the flag is recorded, because the log does not exist yet.
  settings.custom_settings_failed = !ApplyCustomSettings(xml, &settings);
}

}  // namespace app
