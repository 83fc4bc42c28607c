// CUIUpDate: the prompt dialog. Every question and every error message of the installer is shown in
// this small skinned pop-up: modal, owned by the main window, built from the prompt layout of the
// current language, its buttons switched on and off by its PromptKind. The dialog decides nothing:
// what follows the answer is the caller's.
//
//   CUIUpDate prompt;
//   prompt.set_kind(PromptKind::Notice);
//   if (prompt.CreateFromLayout(main_hwnd) != nullptr) {
//     prompt.SetMessage(app::GetPromptText("DiskSpace"));
//   }
//   bool accepted = prompt.DoModal();   // false also when the pop-up could not be made
//
// Buttons: "id_btn_ok", "id_btn_quit", "id_btn_goon", "id_btn_reboot" give result 1 and close the
// pop-up; "id_btn_close", "id_btn_cancal", "id_btn_later" give 0 and close it; "id_btn_faq" and
// "id_btn_website" open the prompt texts "FAQUrl" / "OfficialUrl" through the shell and leave the
// pop-up open; "id_btn_backup" does nothing. Closing posts WM_CLOSE to the pop-up, which destroys
// its controls and its window and ends the modal loop.
//
// A pop-up is used once. Thread: the thread that creates it runs its modal loop (normally the UI
// thread; tasks posted to that thread keep running while the pop-up is open).
#ifndef UI_UI_UP_DATE_H_
#define UI_UI_UP_DATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "UI/prompt_kind.h"
#include "ui_framework/trans_window.h"

class CUIUpDate : public CTransWindow {
 public:
  CUIUpDate();
  ~CUIUpDate() override;

  // Set before the window is created.
  void set_kind(PromptKind kind) { kind_ = kind; }
  PromptKind kind() const { return kind_; }

  // The layout resource of a language id: "UICANNOTDOWN" (0), "KRUICANNOTDOWN" (2),
  // "JPUICANNOTDOWN" (3), "VNUICANNOTDOWN" (4), "RUUICANNOTDOWN" (5), "THUICANNOTDOWN" (11),
  // "IDUICANNOTDOWN" (13), "TWUICANNOTDOWN" (14), "ENGUICANNOTDOWN" for every other value.
  static std::wstring_view LayoutResourceFor(std::int32_t language_id);

  // Creates the pop-up from the layout of the run's language (RunSettings::language_id) or of
  // `language_id`; binds the buttons and applies the kind. Null when the pop-up cannot be made (the
  // reason is logged).
  platform::HWND CreateFromLayout(platform::HWND owner);
  platform::HWND CreateFromLayout(platform::HWND owner, std::int32_t language_id);
  using CTransWindow::CreateFromLayout;

  // The message ("id_static_tip2") and the question ("id_static_tip1"); nothing without the window.
  void SetMessage(const std::wstring& text);
  void SetQuestion(const std::wstring& text);

  // Runs the pop-up modally; true when an accepting button ended it. False (a refusal) at once when
  // the pop-up was never made.
  bool DoModal();
  std::int32_t result() const { return result_; }

 protected:
  void OnAfterCreate() override;
  platform::LRESULT OnClose() override;

 private:
  void ApplyKind();
  void BindButtons();
  void Finish(std::int32_t result);
  void OpenPromptAddress(std::string_view prompt_key);

  PromptKind kind_ = PromptKind::Ask;
  std::int32_t result_ = 0;
};

#endif  // UI_UI_UP_DATE_H_
