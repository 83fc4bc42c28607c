// The pseudo progress of the installing view: while the engine installs, the bar creeps on by
// itself in smaller and slower steps, and stops short of the end, which only the finished
// installation reaches.
#ifndef UI_INSTALL_PROGRESS_H_
#define UI_INSTALL_PROGRESS_H_

#include <cstdint>

namespace ui {

inline constexpr float kInstallProgressStart = 0.811f;

struct InstallProgressStep {
  bool show = false;     // set the bar to the value given, then wait
  float next = 0.0f;     // the value of the next step
  int64_t delay_us = 0;  // until the next step
};

// For the value `v` (a 32-bit float compared in double precision): below 0.9 it grows by 0.001
// after 300 ms, below 0.95 by 0.0005 after 800 ms, below 0.99 by 0.0005 after 2 s; from 0.99 on
// nothing is shown and no step follows.
InstallProgressStep NextInstallProgress(float v);

}  // namespace ui

#endif  // UI_INSTALL_PROGRESS_H_
