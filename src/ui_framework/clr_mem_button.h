// CClrMemButton: a button whose icon strip has 11 frames showing the share of physical memory in
// use: frame (in use x 100 / total) / 10 + 1, recomputed on each paint unless the button is hovered
// or pressed (and once after construction). No shipped layout uses it.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_CLR_MEM_BUTTON_H_
#define UI_FRAMEWORK_CLR_MEM_BUTTON_H_

#include <cstdint>
#include <functional>

#include "ui_framework/button_ctl.h"

class CClrMemButton : public CButtonCtl {
 public:
  static constexpr int kFrameCount = 11;

  struct MemoryStatus {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
  };
  // Where the memory figures come from (the system information service installs it at start-up);
  // without it the button shows frame 1.
  static void SetMemoryStatusSource(std::function<MemoryStatus()> source);

  CClrMemButton(platform::HWND owner, bool layered);

  void Draw(cairo_t* dc) override;
  int frame_index() const { return frame_index_; }

 private:
  int frame_index_ = -1;
  bool refresh_ = true;
};

#endif  // UI_FRAMEWORK_CLR_MEM_BUTTON_H_
