/*
 * Sets up the UI framework tests: a global test environment points the framework at a temporary
 * machine root and the headless window layer before any test runs. A recording host window logs
 * the framework's messages, a Cairo ARGB canvas gives raw pixel reads, and a layout renderer loads
 * a layout resource, reads its root, builds its controls, then paints background, banner or logo,
 * and controls in that order. The host finds itself through the window's user data, which is set
 * only after creation returns.
 */
#include "ui_framework/ui_test_support.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>

#include "platform/resource.h"
#include "platform/ui/window_api.h"
#include "ui_framework/base_element_ctl.h"
#include "ui_framework/control_factory.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/ui_messages.h"

// fontconfig, Pango and GLib keep process-lifetime caches (font sets, type registrations) that they
// never free; the leak checker of the sanitizer builds is about our own allocations.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\nleak:libpango\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgdk_pixbuf-2.0.so\nleak:libharfbuzz.so\n";
}

namespace ui_test {
namespace {

constexpr wchar_t kHostClass[] = L"CorvaneUiFrameworkTestHost";

// Every test of this binary runs on a private machine root with the headless window layer, so
// nothing depends on the developer's display or home folder.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The name joins the gtest random seed and the low 20 bits of this object's address, so runs
    // with a different seed or address get separate roots.
    root_ = std::filesystem::temp_directory_path() /
            ("corvane-uifw-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFF));
    std::filesystem::create_directories(root_);
    // The last argument 1 overwrites any value inherited from the shell.
    setenv("CORVANE_MACHINE", root_.c_str(), 1);
    setenv("CORVANE_UI", "headless", 1);
    // The renderings and pixel checks use the fonts of a current English system, whatever the
    // host's locale says.
    CGDIResource::SetSystemFactsSource([] { return CGDIResource::SystemFacts{12, 0x0409}; });
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload does not throw; a root that cannot be removed is left behind without
    // a report.
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// Registering at static initialisation runs the environment for every test of the binary; gtest
// takes ownership of the object.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

bool IsFrameworkMessage(platform::UINT msg) {
  // Bounds are inclusive; any message outside these ranges and not UM_LAYERED_PAINT reaches the
  // default procedure unrecorded.
  return (msg >= 0x1400 && msg <= 0x14FF) || msg == UM_LAYERED_PAINT || (msg >= 12000 && msg <= 12100);
}

}  // namespace

RecordingHost::RecordingHost() {
  // The function-local static registers the class once per process, on the first host built.
  static bool registered = [] {
    platform::WNDCLASSEXW wc;
    wc.lpfnWndProc = &RecordingHost::Proc;
    wc.lpszClassName = kHostClass;
    return platform::RegisterClassEx(wc);
  }();
  (void)registered;
  hwnd_ = platform::CreateWindowEx(0, kHostClass, L"host", platform::WS_POPUP, 0, 0, 652, 412, nullptr, this);
  // Until this runs, the procedure reads a null user-data value, so messages sent during creation
  // go unrecorded to the default procedure.
  platform::SetWindowLongPtr(hwnd_, platform::GWLP_USERDATA, reinterpret_cast<platform::LONG_PTR>(this));
}

RecordingHost::~RecordingHost() {
  if (hwnd_) {
    platform::DestroyWindow(hwnd_);
  }
}

platform::LRESULT RecordingHost::Proc(platform::HWND hwnd,
                                      platform::UINT msg,
                                      platform::WPARAM wparam,
                                      platform::LPARAM lparam) {
  auto* self = reinterpret_cast<RecordingHost*>(platform::GetWindowLongPtr(hwnd, platform::GWLP_USERDATA));
  if (self && IsFrameworkMessage(msg)) {
    // `sent` is false only for messages dispatched while Drain runs; anything arriving outside
    // Drain is recorded as sent.
    Seen seen{msg, wparam, lparam, {}, !self->in_drain_};
    // The text is copied into the record during the call, so it survives after the caller's buffer
    // goes away; other wparam values, or a null lparam, leave it empty.
    if (msg == UM_TOOLTIP && wparam == 1 && lparam != 0) {
      seen.text = reinterpret_cast<const wchar_t*>(lparam);
    }
    self->seen_.push_back(seen);
    return 0;
  }
  return platform::DefWindowProc(hwnd, msg, wparam, lparam);
}

void RecordingHost::Drain() {
  in_drain_ = true;
  platform::MSG msg;
  // The null window filter drains the thread's whole queue, including messages for windows other
  // than the host.
  while (platform::PeekMessage(&msg, nullptr, 0, 0, platform::PM_REMOVE)) {
    platform::DispatchMessage(&msg);
  }
  in_drain_ = false;
}

std::vector<Seen> RecordingHost::Only(platform::UINT msg) const {
  std::vector<Seen> out;
  for (const Seen& s : seen_) {
    if (s.msg == msg) {
      out.push_back(s);
    }
  }
  return out;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::uint32_t Canvas::Pixel(int x, int y) const {
  // Flushing first makes pending drawing reach memory before the raw read; e.g. with a stride of
  // 400, pixel (3, 2) is the word at byte 2*400 + 3*4 = 812.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x];
}

bool Canvas::SavePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

int Canvas::CountDiffering(int left, int top, int right, int bottom, std::uint32_t background) const {
  int count = 0;
  // The rectangle is half-open: (0, 0, 2, 3) checks 6 pixels, never column 2 or row 3.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (Pixel(x, y) != background) {
        ++count;
      }
    }
  }
  return count;
}

RenderedLayout::RenderedLayout(const std::wstring& resource, Kind kind, platform::HWND owner)
    : kind_(kind), controls_(owner) {
  // Every early return leaves ok_ false, the size 0 x 0 and no controls.
  if (!document_.LoadFromResource(resource)) {
    return;
  }
  const TiXmlElement* root = document_.WindowRoot();
  if (!root) {
    return;
  }
  // A throwaway element reads the root's common attributes just to get the window size.
  CBaseElementCtl window(owner, true);
  window.ParseCommon(root);
  width_ = window.GetRect().width();
  height_ = window.GetRect().height();
  attributes_.Read(root, kind == Kind::kMain ? LayoutWindowKind::kMainWindow : LayoutWindowKind::kPopupWindow,
                   window.style_ex());
  CControlFactory::CreateControls(
      root, kind == Kind::kMain ? ControlContainer::kMainWindow : ControlContainer::kPopupWindow, owner, true,
      0, 0, &controls_);
  ok_ = true;
}

void RenderedLayout::Paint(Canvas& canvas) {
  CGDIResource* gdi = GetGDIResource();
  cairo_save(canvas.cr());
  // CLEAR wipes the whole surface to transparent, so painting the same canvas twice starts from
  // nothing.
  cairo_set_operator(canvas.cr(), CAIRO_OPERATOR_CLEAR);
  cairo_paint(canvas.cr());
  cairo_restore(canvas.cr());
  attributes_.DrawBackground(canvas.cr(), canvas.width(), canvas.height());
  if (kind_ == Kind::kMain) {
    // The main window draws its banner between background and controls.
    const CGdiBitmap* banner = gdi->LoadImage(L"APP", platform::kResourceTypeSkinImage);
    gdi->DrawImage(canvas.cr(), banner, 6, 6, 640, 256, CGDIResource::kModeAlphaBlend, 255);
  } else if (attributes_.logo) {
    gdi->DrawImage(canvas.cr(), attributes_.logo, 10, 10, attributes_.logo->width(),
                   attributes_.logo->height(), CGDIResource::kModeAlphaBlend, 255);
  }
  controls_.DispatchDraw(canvas.cr());
}

std::string ArtifactDir() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  // Without CORVANE_BUILD_DIR the artifacts go under the system temporary directory.
  std::filesystem::path dir = build ? std::filesystem::path(build) : std::filesystem::temp_directory_path();
  dir /= "artifacts";
  dir /= "ui_framework";
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace ui_test
