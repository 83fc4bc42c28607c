/*
 * Picks the size and delay of the bar's next pseudo step from its current value. From 0.811, about
 * 89 steps of 0.001 bring it to 0.9.
 */
#include "UI/install_progress.h"

namespace ui {

InstallProgressStep NextInstallProgress(float v) {
  const double value = v;
  InstallProgressStep step;
  if (value >= 0.99)
    return step;
  step.show = true;
  if (value < 0.9) {
    step.next = v + 0.001f;
    step.delay_us = 300000;
  } else if (value < 0.95) {
    step.next = v + 0.0005f;
    step.delay_us = 800000;
  } else {
    step.next = v + 0.0005f;
    step.delay_us = 2000000;
  }
  return step;
}

}  // namespace ui
