// The built-in settings: the XML resource "CUSTOM_SETTING" that a packaging step can change without
// rebuilding the code (product executable names, the instance window's class, versions, a token,
// the banner switch). Start-up reads it into RunSettings before anything else.
//
// The root element's name is not looked at; each child element is one setting whose "value"
// attribute holds the value. Element names are compared exactly; unknown ones are skipped; when a
// key occurs twice the last occurrence wins.
//
// Thread: UI thread, during start-up.
#ifndef APP_CUSTOM_SETTINGS_H_
#define APP_CUSTOM_SETTINGS_H_

#include <string_view>

#include "app/run_settings.h"

namespace app {

class CXmlHelper;

// Reads the "CUSTOM_SETTING" resource (tests name another) into GetRunSettings(). A missing or
// unreadable document leaves every setting at its default and sets custom_settings_failed; the log
// is not running yet, so DoApp writes "get custom setting failed!" once it is.
void ReadCustomSettings(std::wstring_view resource_name = L"CUSTOM_SETTING");

// Applies the settings of an already loaded document to `settings`. False when the document has no
// root element (nothing is changed then).
bool ApplyCustomSettings(const CXmlHelper& xml, RunSettings* settings);

}  // namespace app

#endif  // APP_CUSTOM_SETTINGS_H_
