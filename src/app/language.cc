/*
 * Maps a language code, or the system's default language identifier, to one Language entry and
 * writes its id, code, prompt resource and perhaps its fallback row into the shared run settings.
 * Both setters end in Apply. The code setter always lets the fallback row change, while the system
 * setter lets each identifier's entry decide. Unknown codes and unlisted identifiers resolve to
 * the English entry. The layout functions are separate switch lookups by numeric id.
 */
#include "app/language.h"

#include <optional>

#include "app/run_settings.h"
#include "platform/system_info.h"

namespace app {

namespace {

struct Language {
  std::string_view code;
  int32_t id;
  std::wstring_view prompt_resource;
  // The built-in prompt row the code selects, or nothing when the language keeps the row an
  // earlier choice left (it has no row of its own).
  std::optional<int32_t> fallback;
};

// Declared apart from the list so that FindLanguage and SetLanguageFromSystem can return it
// directly as the default.
constexpr Language kEnglish = {"lan_en", 1, L"ENGPROMPTINFO", kFallbackEnglish};

constexpr Language kLanguages[] = {
    {"lan_cn", 0, L"PROMPTINFO", kFallbackChinese},      {"lan_jp", 3, L"JPPROMPTINFO", kFallbackJapanese},
    {"lan_vn", 4, L"VNPROMPTINFO", kFallbackVietnamese}, {"lan_kr", 2, L"KRPROMPTINFO", kFallbackKorean},
    {"lan_id", 13, L"IDPROMPTINFO", std::nullopt},       {"lan_th", 11, L"THPROMPTINFO", std::nullopt},
    {"lan_tw", 14, L"TWPROMPTINFO", std::nullopt},       kEnglish,
};

// System language identifiers that choose a language of their own. From the system, Korean and
// Vietnamese keep the built-in row of an earlier choice, unlike the same codes given directly.
struct SystemLanguage {
  uint16_t lang_id;
  std::string_view code;
  bool sets_fallback;
};

// Searched in order by exact identifier; an identifier that is not listed falls through to English
// in SetLanguageFromSystem.
constexpr SystemLanguage kSystemLanguages[] = {
    {0x0404, "lan_tw", false}, {0x0411, "lan_jp", true},  {0x0412, "lan_kr", false},
    {0x041E, "lan_th", false}, {0x0421, "lan_id", false}, {0x042A, "lan_vn", false},
};

const Language& FindLanguage(std::string_view code) {
  for (const Language& language : kLanguages) {
    if (language.code == code)
      return language;
  }
  return kEnglish;
}

// Writes the id, the code widened byte by byte (the codes are ASCII) and the prompt resource. The
// fallback row changes only when the caller allows it and the language has a row. Example: Apply
// with the lan_id entry and true leaves fallback_index as it was, because that entry's fallback is
// empty.
void Apply(const Language& language, bool set_fallback) {
  RunSettings& settings = GetRunSettings();
  settings.language_id = language.id;
  settings.language_key = std::wstring(language.code.begin(), language.code.end());
  settings.prompt_resource = std::wstring(language.prompt_resource);
  if (set_fallback && language.fallback)
    settings.fallback_index = *language.fallback;
}

}  // namespace

void SetLanguageByCode(std::string_view code) {
  Apply(FindLanguage(code), /*set_fallback=*/true);
}

void SetLanguageFromSystem() {
  RunSettings& settings = GetRunSettings();
  // Stored before the lookup, so it is kept even when the identifier maps to no listed language.
  settings.system_language_id = GetSystemDefaultLanguageId();
  for (const SystemLanguage& entry : kSystemLanguages) {
    if (entry.lang_id == settings.system_language_id) {
      Apply(FindLanguage(entry.code), entry.sets_fallback);
      return;
    }
  }
  // No listed identifier matched, so English is applied with its own row.
  Apply(kEnglish, /*set_fallback=*/true);
}

uint16_t GetSystemDefaultLanguageId() {
  return platform::GetSystemDefaultLangId();
}

// Id 1 and every unlisted id take the English layout through the default case.
std::wstring_view MainLayoutResource(int32_t language_id) {
  switch (language_id) {
    case 0:
      return L"UIMAINWINDOW";
    case 2:
      return L"KRUIMainWindow";
    case 3:
      return L"JPUIMainWindow";
    case 4:
      return L"VNUIMainWindow";
    case 5:
      return L"RUUIMainWindow";
    case 11:
      return L"THUIMAINWINDOW";
    case 13:
      return L"IDUIMAINWINDOW";
    case 14:
      return L"TWUIMainWindow";
    default:
      return L"ENGUIMAINWINDOW";
  }
}

std::wstring_view PromptDialogLayoutResource(int32_t language_id) {
  switch (language_id) {
    case 0:
      return L"UICANNOTDOWN";
    case 2:
      return L"KRUICANNOTDOWN";
    case 3:
      return L"JPUICANNOTDOWN";
    case 4:
      return L"VNUICANNOTDOWN";
    case 5:
      return L"RUUICANNOTDOWN";
    case 11:
      return L"THUICANNOTDOWN";
    case 13:
      return L"IDUICANNOTDOWN";
    case 14:
      return L"TWUICANNOTDOWN";
    default:
      return L"ENGUICANNOTDOWN";
  }
}

}  // namespace app
