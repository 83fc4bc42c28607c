/*
 * Draws a button whose icon frame tracks the share of memory in use. The figures come from a
 * process-wide source function guarded by a mutex. Draw recomputes the frame only when it is not
 * hovered or pressed, and the base button paints everything except the icon.
 */
#include "ui_framework/clr_mem_button.h"

#include <algorithm>
#include <mutex>

#include "ui_framework/gdi_resource.h"

namespace {

std::mutex& SourceLock() {
  static std::mutex lock;
  return lock;
}
std::function<CClrMemButton::MemoryStatus()>& Source() {
  static std::function<CClrMemButton::MemoryStatus()> source;
  return source;
}

}  // namespace

void CClrMemButton::SetMemoryStatusSource(std::function<MemoryStatus()> source) {
  std::lock_guard<std::mutex> hold(SourceLock());
  Source() = std::move(source);
}

CClrMemButton::CClrMemButton(platform::HWND owner, bool layered) : CButtonCtl(owner, layered) {
  kind_name_.clear();
}

void CClrMemButton::Draw(cairo_t* dc) {
  if (!visible_) {
    return;
  }
  if (refresh_ || (state_ != kStateHover && state_ != kStatePressed)) {
    refresh_ = false;
    std::function<MemoryStatus()> source;
    {
      std::lock_guard<std::mutex> hold(SourceLock());
      // The source is copied under the lock and called outside it, so a slow source never holds
      // the lock.
      source = Source();
    }
    const MemoryStatus status = source ? source() : MemoryStatus{};
    int percent = 0;
    if (status.total > 0) {
      // Clamping available to total keeps the unsigned subtraction from wrapping. Example: total
      // 8, available 2 gives 75 percent, so frame 75/10+1 = 8.
      const std::uint64_t in_use = status.total - std::min(status.available, status.total);
      percent = static_cast<int>(in_use * 100 / status.total);
    }
    // 100 percent would give frame 11, which is clamped to 10; with no source, percent stays 0 and
    // the frame is 1.
    frame_index_ = std::clamp(percent / 10 + 1, 0, kFrameCount - 1);
  }
  // The base draws background and text; the icon is this button's own 11-frame strip.
  const CGdiBitmap* icon = icon_;
  // The icon is hidden from the base Draw and restored afterwards, so only the one strip frame
  // below is painted.
  icon_ = nullptr;
  CButtonCtl::Draw(dc);
  icon_ = icon;
  if (icon_) {
    const int iw = icon_->width() / kFrameCount;
    const int ih = icon_->height();
    const int ix = left_ + std::max(0, (width_ - iw) / 2);
    const int iy = top_ + std::max(0, (height_ - ih) / 2);
    GetGDIResource()->DrawImagePart(dc, icon_, UiRect::FromXywh(ix, iy, iw, ih),
                                    UiRect::FromXywh(frame_index_ * iw, 0, iw, ih),
                                    CGDIResource::kModeAlphaBlend);
  }
}
