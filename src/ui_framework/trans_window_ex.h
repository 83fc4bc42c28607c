// CTransWindowEx<T>: the skinned window in its main-window role, for the window class T built on it
// (the installer's main window). It is a CTransWindow (trans_window.h) whose native-window part is
// the typed CUpdateWindowBaseEx<T>, so T keeps its own message map:
//
//   class CWebGameWindowEx : public CTransWindowEx<CWebGameWindowEx> {
//    public:
//     // Offered every message after the controls, before the skinned window's table.
//     bool ProcessWindowMessage(platform::UINT msg, platform::WPARAM wp, platform::LPARAM lp,
//                               platform::LRESULT& result);
//   };
//
// The main-window role: the layout's "topmost" is read (and "roundcorner" is not), the style gets
// the bit 0x80, the controls come from the main window's factory, the display is switched to 32
// bits per pixel instead of falling back to the paint path, and the composed surface can be kept as
// a snapshot whose stretched copies animate the window's appearance (TakeSnapshot,
// PresentSnapshot).
//
// Thread: the user-interface thread.
#ifndef UI_FRAMEWORK_TRANS_WINDOW_EX_H_
#define UI_FRAMEWORK_TRANS_WINDOW_EX_H_

#include "ui_framework/trans_window.h"
#include "ui_framework/update_window_base_ex.h"

template <class T>
class CTransWindowEx : public CUpdateWindowBaseEx<T, CTransWindow> {
 public:
  CTransWindowEx() : CUpdateWindowBaseEx<T, CTransWindow>(TransWindowRole::kMainWindow) {}
};

#endif  // UI_FRAMEWORK_TRANS_WINDOW_EX_H_
