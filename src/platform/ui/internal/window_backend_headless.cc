// The headless backend: every visible window is an offscreen surface. Nothing appears on a screen;
// input comes only from the injection functions, and a window's surface can be saved as PNG.
#include <cairo.h>

#include <map>
#include <mutex>

#include "platform/ui/internal/input_router.h"
#include "platform/ui/internal/input_script.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"

namespace platform::internal {
namespace {

// A screen as large as the usual full-HD desktop, with a task bar of 40 pixels at the bottom.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kTaskBarHeight = 40;
// The fill of a window that was never composed (the dark background of the edit pop-up).
constexpr std::uint32_t kPlainBackground = 0xFF2B2728;

class HeadlessBackend : public WindowBackend {
 public:
  // Only a headless run plays an input script: with a display a person (or xdotool) gives input.
  HeadlessBackend() { StartInputScriptFromEnvironment(); }

  UiBackend kind() const override { return UiBackend::kHeadless; }

  void CreatePeer(const PeerInit& init) override {
    std::lock_guard<std::mutex> lock(mu_);
    surfaces_[init.hwnd] = SurfaceCopy{};
  }
  void DestroyPeer(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    surfaces_.erase(hwnd);
    tool_tips_.erase(hwnd);
    tip_widths_.erase(hwnd);
    icons_.erase(hwnd);
  }
  void Show(HWND, bool, bool) override {}
  void SetMinimized(HWND, bool) override {}
  void SetBounds(HWND, const RECT&) override {}
  void SetTopmost(HWND, bool) override {}
  void Activate(HWND) override {}
  void Focus(HWND) override {}
  void UpdateSurface(HWND hwnd, SurfaceCopy surface) override {
    std::lock_guard<std::mutex> lock(mu_);
    surfaces_[hwnd] = std::move(surface);
  }
  void SetRegion(HWND, const std::optional<Region>&) override {}
  void SetCursor(HWND, int) override {}
  void SetToolTip(HWND hwnd, const std::wstring& text) override {
    std::lock_guard<std::mutex> lock(mu_);
    tool_tips_[hwnd] = text;
  }
  std::wstring ShownToolTip(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = tool_tips_.find(hwnd);
    return it == tool_tips_.end() ? std::wstring() : it->second;
  }
  void SetToolTipMaxWidth(HWND hwnd, int pixels) override {
    std::lock_guard<std::mutex> lock(mu_);
    tip_widths_[hwnd] = pixels;
  }
  int ShownToolTipMaxWidth(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = tip_widths_.find(hwnd);
    return it == tip_widths_.end() ? 0 : it->second;
  }
  void SetIcon(HWND hwnd, SurfaceCopy icon) override {
    std::lock_guard<std::mutex> lock(mu_);
    icons_[hwnd] = SIZE{icon.width, icon.height};
  }
  SIZE IconSize(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = icons_.find(hwnd);
    return it == icons_.end() ? SIZE{} : it->second;
  }
  bool SurfaceIsOpaque(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = surfaces_.find(hwnd);
    return it != surfaces_.end() && it->second.opaque;
  }
  void SetTitle(HWND, const std::wstring&) override {}
  void EditSetText(HWND, const std::wstring&) override {}

  bool SavePng(HWND hwnd, const std::string& host_path) override {
    SurfaceCopy surface;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto it = surfaces_.find(hwnd);
      if (it == surfaces_.end())
        return false;
      surface = it->second;
    }
    if (surface.pixels.empty()) {
      RECT rect;
      if (!GetWindowRectOf(hwnd, &rect) || rect.width() <= 0 || rect.height() <= 0)
        return false;
      surface.width = rect.width();
      surface.height = rect.height();
      surface.pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, kPlainBackground);
    }
    return WriteSurfacePng(surface, host_path);
  }

  std::optional<std::wstring> BrowseForFolder(HWND, const std::wstring&) override {
    // The scripted answers live with the shell dialogs; this backend never shows a dialog.
    return std::nullopt;
  }

  RECT WorkArea() override { return RECT{0, 0, kScreenWidth, kScreenHeight - kTaskBarHeight}; }
  POINT CursorPos() override { return LastInputPointer(); }

 private:
  static bool GetWindowRectOf(HWND hwnd, RECT* rect) {
    auto record = WindowManager::Get().Find(hwnd);
    if (!record)
      return false;
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    *rect = record->rect;
    return true;
  }

  std::mutex mu_;
  std::map<HWND, SurfaceCopy> surfaces_;
  std::map<HWND, std::wstring> tool_tips_;
  std::map<HWND, int> tip_widths_;
  std::map<HWND, SIZE> icons_;
};

}  // namespace

// Shared with the GTK backend: writes what a layered window shows (its constant alpha applied).
bool WriteSurfacePng(const SurfaceCopy& surface, const std::string& host_path) {
  if (surface.width <= 0 || surface.height <= 0)
    return false;
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(surface.pixels.data())),
      CAIRO_FORMAT_ARGB32, surface.width, surface.height, surface.width * 4);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, surface.width, surface.height);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint_with_alpha(cr, surface.alpha / 255.0);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(target, host_path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
  return ok;
}

std::unique_ptr<WindowBackend> WindowBackend::CreateHeadless() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace platform::internal
