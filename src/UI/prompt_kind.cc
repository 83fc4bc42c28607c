/*
 * Maps each PromptKind to two fixed lists of control ids, the ones to show and the ones to hide,
 * which the prompt dialog applies after it is created. The lists are namespace-scope constexpr
 * arrays with static storage, so the spans returned by ControlsOfPromptKind stay valid for the
 * whole run.
 */
#include "UI/prompt_kind.h"

#include <array>

namespace {

using Ids = std::wstring_view;

// Ask hides every accept/refuse button except ok, cancal and close, so its only answers are Yes,
// No and closing.
constexpr std::array<Ids, 4> kAskShown = {L"id_btn_close", L"id_static_tip1", L"id_btn_ok", L"id_btn_cancal"};
constexpr std::array<Ids, 8> kAskHidden = {L"id_btn_quit",  L"id_btn_faq",    L"id_static_tip2",
                                           L"id_btn_goon",  L"id_btn_backup", L"id_btn_reboot",
                                           L"id_btn_later", L"id_btn_website"};
// Neither Notice list names "id_btn_faq", so under Notice that button keeps whatever state the
// layout gives it.
constexpr std::array<Ids, 2> kNoticeShown = {L"id_static_tip2", L"id_btn_quit"};
constexpr std::array<Ids, 9> kNoticeHidden = {L"id_btn_ok",     L"id_btn_cancal", L"id_static_tip1",
                                              L"id_btn_close",  L"id_btn_goon",   L"id_btn_backup",
                                              L"id_btn_reboot", L"id_btn_later",  L"id_btn_website"};
constexpr std::array<Ids, 4> kDataLossShown = {L"id_btn_close", L"id_static_tip2", L"id_btn_goon",
                                               L"id_btn_backup"};
constexpr std::array<Ids, 8> kDataLossHidden = {L"id_btn_quit",  L"id_btn_faq",    L"id_static_tip1",
                                                L"id_btn_ok",    L"id_btn_cancal", L"id_btn_reboot",
                                                L"id_btn_later", L"id_btn_website"};
// Website also leaves "id_btn_faq" out of both lists; its only ways out are close (result 0) and
// the address button, which keeps the pop-up open.
constexpr std::array<Ids, 3> kWebsiteShown = {L"id_btn_close", L"id_static_tip2", L"id_btn_website"};
constexpr std::array<Ids, 8> kWebsiteHidden = {L"id_btn_ok",    L"id_btn_cancal", L"id_static_tip1",
                                               L"id_btn_goon",  L"id_btn_backup", L"id_btn_reboot",
                                               L"id_btn_later", L"id_btn_quit"};
// Reboot hides close, so the pop-up can only be ended by Restart (1) or Later (0).
constexpr std::array<Ids, 3> kRebootShown = {L"id_static_tip2", L"id_btn_reboot", L"id_btn_later"};
constexpr std::array<Ids, 9> kRebootHidden = {L"id_btn_ok",    L"id_btn_cancal", L"id_static_tip1",
                                              L"id_btn_close", L"id_btn_goon",   L"id_btn_backup",
                                              L"id_btn_quit",  L"id_btn_faq",    L"id_btn_website"};

}  // namespace

// Returns spans over the arrays above, so callers must not keep the result beyond the arrays'
// lifetime; here that lifetime is the program's.
PromptKindControls ControlsOfPromptKind(PromptKind kind) {
  switch (kind) {
    case PromptKind::Ask:
      return {kAskShown, kAskHidden};
    case PromptKind::Notice:
      return {kNoticeShown, kNoticeHidden};
    case PromptKind::DataLoss:
      return {kDataLossShown, kDataLossHidden};
    case PromptKind::Website:
      return {kWebsiteShown, kWebsiteHidden};
    case PromptKind::Reboot:
      return {kRebootShown, kRebootHidden};
  }
  // Reached only for a value outside the enum's five cases; both spans are empty, so ApplyKind
  // shows and hides nothing.
  return {};
}
