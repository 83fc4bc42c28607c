/*
 * Plays a GIF by swapping decoded frames on a window timer of the owner. StartAnimation decodes
 * the file, keeps the frames and their delays, and starts the timer. OnTimer moves to the next
 * frame and asks for a repaint. Draw paints the current frame, or the static image when no frames
 * are held. StopAnimation kills that timer and drops the frames, so the destructor ends the ticks
 * for this control.
 */
#include "ui_framework/gif_anim.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <tinyxml.h>

#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/internal/gif_frames.h"

CGifAnim::CGifAnim(platform::HWND owner, bool layered) : CStaticCtl(owner, layered) {}

CGifAnim::~CGifAnim() {
  StopAnimation();
}

void CGifAnim::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  image_ = ReadImage(element, "image");
  colour_ = ReadColour(element, "color");
  icon_ = ReadImage(element, "icon");
  ParseStaticAttributes(element, false);
}

bool CGifAnim::StartAnimation() {
  // Stopping first kills any earlier timer and drops the old frames before a restart; when
  // decoding fails, the control stays stopped.
  StopAnimation();
  ui_internal::GifFrames decoded = ui_internal::DecodeGifFile(gif_path_);
  if (decoded.frames.empty()) {
    return false;
  }
  frames_ = std::move(decoded.frames);
  delays_ = std::move(decoded.delays_cs);
  current_ = 0;
  // One interval for the whole animation, from the first frame's delay.
  interval_ms_ = delays_[0] > 0 ? delays_[0] * 10 : kDefaultIntervalMs;
  if (owner_) {
    // With no owner no timer starts and the first frame stays. timer_running_ records success so
    // StopAnimation kills only a timer it set. A first delay of 5 gives 50 ms.
    timer_running_ = platform::SetTimer(owner_, kTimerId, static_cast<platform::UINT>(interval_ms_)) != 0;
  }
  Invalidate(true);
  return true;
}

void CGifAnim::StopAnimation() {
  if (timer_running_ && owner_) {
    platform::KillTimer(owner_, kTimerId);
  }
  timer_running_ = false;
  frames_.clear();
  delays_.clear();
  current_ = 0;
}

void CGifAnim::OnTimer(platform::UINT_PTR timer_id) {
  if (timer_id != kTimerId || frames_.empty()) {
    return;
  }
  // The frame index wraps to the start: with 3 frames, index 2 goes back to 0.
  current_ = (current_ + 1) % frames_.size();
  Invalidate(true);
}

void CGifAnim::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  CGDIResource* gdi = GetGDIResource();
  // Decoded frames take precedence over the "image" attribute; either is stretched over the whole
  // control box at full alpha.
  if (!frames_.empty()) {
    const CGdiBitmap* frame = frames_[current_].get();
    gdi->DrawImage(dc, frame, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  } else if (image_) {
    gdi->DrawImage(dc, image_, left_, top_, width_, height_, CGDIResource::kModeAlphaBlend, 255);
  }
  DrawIconAndText(dc);
}
