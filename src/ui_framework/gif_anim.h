// CGifAnim: an animated GIF, played with window timer 101 on the owner at the first frame's delay
// (100 ms when that delay is 0); each tick shows the next frame, wrapping after the last. Besides
// the animation it draws like a static (icon, text). No shipped layout uses it.
//
// Kind name empty. Thread: user-interface thread.
#ifndef UI_FRAMEWORK_GIF_ANIM_H_
#define UI_FRAMEWORK_GIF_ANIM_H_

#include <memory>
#include <string>
#include <vector>

#include "ui_framework/gdi_bitmap.h"
#include "ui_framework/static_ctl.h"

class CGifAnim : public CStaticCtl {
 public:
  static constexpr platform::UINT_PTR kTimerId = 101;
  static constexpr int kDefaultIntervalMs = 100;

  CGifAnim(platform::HWND owner, bool layered);
  ~CGifAnim() override;

  void ParseXml(const TiXmlElement* element) override;
  void OnTimer(platform::UINT_PTR timer_id) override;
  void Draw(cairo_t* dc) override;

  // The GIF file to play (a Windows path, translated like the drawing resource's file loaders).
  void SetGifPath(const std::wstring& path) { gif_path_ = path; }
  // Decodes the GIF and starts the timer; false (and no animation) when it cannot be read.
  bool StartAnimation();
  void StopAnimation();

  size_t frame_count() const { return frames_.size(); }
  size_t current_frame() const { return current_; }
  // Delays in hundredths of a second, one per frame.
  const std::vector<int>& frame_delays() const { return delays_; }
  int interval_ms() const { return interval_ms_; }

 private:
  std::wstring gif_path_;
  const CGdiBitmap* image_ = nullptr;
  std::vector<std::unique_ptr<CGdiBitmap>> frames_;
  std::vector<int> delays_;
  size_t current_ = 0;
  int interval_ms_ = 0;
  bool timer_running_ = false;
};

#endif  // UI_FRAMEWORK_GIF_ANIM_H_
