// PromptKind: the five kinds of modal question and notice that the prompt dialog (CUIUpDate) shows.
// The kind decides which of the pop-up layout's controls are shown and which are hidden; controls a
// kind does not name keep the layout's state, and controls the layout lacks are skipped.
//
//   kind       shown                                                   accepting / refusing buttons
//   Ask        close, question (tip1), Yes (ok), No (cancal)           ok / close, cancal
//   Notice     message (tip2), OK (quit)                               quit / -
//   DataLoss   close, message, continue (goon), back-up (backup)       goon / close
//   Website    close, message, "Official Web" (website)                - / close
//   Reboot     message, Restart (reboot), Later (later)                reboot / later
//
// A value outside 0..4 (a kind cast from a bad number) leaves every control as the layout has it.
#ifndef UI_PROMPT_KIND_H_
#define UI_PROMPT_KIND_H_

#include <cstdint>
#include <span>
#include <string_view>

enum class PromptKind : std::int32_t {
  Ask = 0,
  Notice = 1,
  DataLoss = 2,
  Website = 3,
  Reboot = 4,
};

// The ids a kind shows and hides; both empty for a value outside 0..4.
struct PromptKindControls {
  std::span<const std::wstring_view> shown;
  std::span<const std::wstring_view> hidden;
};
PromptKindControls ControlsOfPromptKind(PromptKind kind);

#endif  // UI_PROMPT_KIND_H_
