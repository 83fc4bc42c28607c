// The edit part of the framework: registers the creators of the edit tags ("layedit", "edit",
// "simedit", "numedit", "richedit", "hotkey") with the control factory. The skinned window base
// calls it before it builds its first layout; calling it again changes nothing.
//
// Thread: user-interface thread.
#ifndef UI_FRAMEWORK_EDIT_CONTROLS_H_
#define UI_FRAMEWORK_EDIT_CONTROLS_H_

void RegisterEditControls();

#endif  // UI_FRAMEWORK_EDIT_CONTROLS_H_
