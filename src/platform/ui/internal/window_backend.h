// What shows windows: the GTK backend (real top-level windows on the X display) or the headless one
// (offscreen surfaces). The window manager keeps the truth about every window (rectangle, flags,
// text); it tells the backend about changes, and the backend reports input through InputRouter.
//
// Thread: called on the window's owner thread, without the window manager's lock. The GTK backend
// forwards calls made on other threads to the thread that drives GTK.
#ifndef PLATFORM_UI_INTERNAL_WINDOW_BACKEND_H_
#define PLATFORM_UI_INTERNAL_WINDOW_BACKEND_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/layered_window.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_types.h"

namespace platform::internal {

// A copy of a layered surface: premultiplied ARGB32, tightly packed rows.
struct SurfaceCopy {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint8_t alpha = 255;
  bool opaque = false;  // ordinary painting: the pixels' alpha is 255
};

struct PeerInit {
  HWND hwnd = nullptr;
  HWND parent = nullptr;  // for child windows (the edit)
  HWND owner = nullptr;
  RECT rect;  // screen (top-level) or parent-client (child)
  bool is_edit = false;
  bool topmost = false;
  std::wstring title;  // shown by the windowing system (task bar, window lists)
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  static std::unique_ptr<WindowBackend> CreateGtk();  // null when no display can be opened
  static std::unique_ptr<WindowBackend> CreateHeadless();

  virtual UiBackend kind() const = 0;

  virtual void CreatePeer(const PeerInit& init) = 0;
  virtual void DestroyPeer(HWND hwnd) = 0;
  virtual void Show(HWND hwnd, bool visible, bool activate) = 0;
  virtual void SetMinimized(HWND hwnd, bool minimized) = 0;
  virtual void SetBounds(HWND hwnd, const RECT& rect) = 0;
  virtual void SetTopmost(HWND hwnd, bool topmost) = 0;
  virtual void Activate(HWND hwnd) = 0;
  virtual void Focus(HWND hwnd) = 0;
  virtual void UpdateSurface(HWND hwnd, SurfaceCopy surface) = 0;
  virtual void SetRegion(HWND hwnd, const std::optional<Region>& region) = 0;
  virtual void SetCursor(HWND hwnd, int cursor_id) = 0;
  virtual void SetToolTip(HWND hwnd, const std::wstring& text) = 0;
  virtual std::wstring ShownToolTip(HWND hwnd) = 0;
  virtual void SetToolTipMaxWidth(HWND hwnd, int pixels) = 0;
  virtual int ShownToolTipMaxWidth(HWND hwnd) = 0;
  virtual void SetIcon(HWND hwnd, SurfaceCopy icon) = 0;
  virtual SIZE IconSize(HWND hwnd) = 0;
  virtual bool SurfaceIsOpaque(HWND hwnd) = 0;

  virtual void SetTitle(HWND hwnd, const std::wstring& title) = 0;
  // Edit windows. The window record holds the text; the backend mirrors it.
  virtual void EditSetText(HWND hwnd, const std::wstring& text) = 0;

  virtual bool SavePng(HWND hwnd, const std::string& host_path) = 0;
  virtual std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& title) = 0;

  virtual RECT WorkArea() = 0;
  virtual POINT CursorPos() = 0;
};

// Writes a layered surface (its constant alpha applied) as a PNG file; false when it cannot.
bool WriteSurfacePng(const SurfaceCopy& surface, const std::string& host_path);

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_WINDOW_BACKEND_H_
