// Window composition: each frame is what a visible change of a control costs, the whole window
// recomposed (frame nine-grid, caption, controls) and handed to the layered update, here the headless
// window layer's copy of the surface. Measured for the 652 x 412 main window in its download view
// (English and Chinese, the progress bar moving every frame) and the 492 x 244 prompt pop-up.
//
// Prints, per window: median and p99 time per frame, frame_ratio_vs_60hz = 16.67 ms / median (how
// many frames fit the budget of one 60 Hz refresh), and where the frame's time goes (background
// and caption, controls, the hand-over), each measured alone in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/window_api.h"
#include "ui_framework/gdi_resource.h"
#include "ui_framework/progress_ctl.h"
#include "ui_framework/trans_window.h"
#include "ui_framework/trans_window_ex.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 30;
constexpr int kFrames = 400;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The main window with its banner between background and controls, as the installer draws it.
class MainWindow : public CTransWindowEx<MainWindow> {
 public:
  void DrawFrame(cairo_t* dc) {
    DrawBackground(dc);
    DrawCaption(dc);
  }

 protected:
  void DrawCaption(cairo_t* dc) override {
    CGDIResource* gdi = GetGDIResource();
    gdi->DrawImage(dc, gdi->LoadImage(L"APP", platform::kResourceTypeSkinImage), 6, 6, 640, 256,
                   CGDIResource::kModeAlphaBlend, 255);
  }
};

class Popup : public CTransWindow {
 public:
  void DrawFrame(cairo_t* dc) {
    DrawBackground(dc);
    DrawCaption(dc);
  }
};

struct Stats {
  double median_ms = 0;
  double p99_ms = 0;
};

Stats Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Stats stats;
  stats.median_ms = ms[ms.size() / 2];
  stats.p99_ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  return stats;
}

template <class F>
Stats Time(F frame) {
  for (int i = 0; i < kWarmUpFrames; ++i) {
    frame(i);
  }
  std::vector<double> ms;
  ms.reserve(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const auto start = Clock::now();
    frame(i);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Summarise(std::move(ms));
}

template <class Window>
void Measure(const char* name, Window& window, CProgressCtl* progress) {
  const int width = window.GetRect().width();
  const int height = window.GetRect().height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* dc = cairo_create(surface);
  const auto move_progress = [&](int i) {
    if (progress != nullptr) {
      progress->SetProgress(static_cast<float>(i % 1000) / 1000.0f);
    }
  };
  const Stats frame = Time([&](int i) {
    move_progress(i);
    window.RedrawLayered(100);
  });
  const Stats background = Time([&](int) { window.DrawFrame(dc); });
  const Stats controls = Time([&](int i) {
    move_progress(i);
    window.controls().DispatchDraw(dc);
  });
  // The hand-over alone: the composed surface copied to the window layer.
  cairo_surface_flush(surface);
  platform::LayeredBitmap bitmap;
  bitmap.pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride_bytes = cairo_image_surface_get_stride(surface);
  const Stats hand_over =
      Time([&](int) { platform::UpdateLayeredWindow(window.hwnd(), nullptr, nullptr, bitmap, 255); });
  cairo_destroy(dc);
  cairo_surface_destroy(surface);
  std::printf("%-22s %4dx%-4d median %7.3f ms  p99 %7.3f ms  frame_ratio_vs_60hz %7.1f\n", name, width,
              height, frame.median_ms, frame.p99_ms, kFrameBudgetMs / frame.median_ms);
  std::printf("%-22s           background+caption %.3f ms, controls %.3f ms, hand-over %.3f ms\n", "",
              background.median_ms, controls.median_ms, hand_over.median_ms);
}

void ShowDownloadView(MainWindow& window) {
  for (const wchar_t* id : {L"id_panel_main", L"id_panel_userdef", L"id_panel_complete",
                            L"id_static_installing", L"id_static_tryshutdown"}) {
    if (CBaseElementCtl* control = window.FindControl(id)) {
      control->Show(false);
    }
  }
  window.FindControl(L"id_panel_download")->Show(true);
  window.FindControl(L"id_static_installing")->Show(false);
  window.FindControl(L"id_static_downing_size")->SetTitle(L"126.4MB/301.9MB");
}

}  // namespace

int main() {
  // A private machine and the headless window layer: the figures are the program's own drawing.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("corvane-bench-compose-" + std::to_string(Clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(root);
  setenv("CORVANE_MACHINE", root.c_str(), 1);
  setenv("CORVANE_UI", "headless", 1);
  CGDIResource::SetSystemFactsSource([] { return CGDIResource::SystemFacts{12, 0x0409}; });

  std::printf("window composition, %d frames after %d warm-up frames; budget of one 60 Hz frame %.2f ms\n",
              kFrames, kWarmUpFrames, kFrameBudgetMs);
  for (const auto& [resource, name] :
       {std::pair{L"ENGUIMAINWINDOW", "main_en_download"}, std::pair{L"UIMAINWINDOW", "main_cn_download"}}) {
    MainWindow window;
    if (window.CreateFromLayout(nullptr, resource) == nullptr) {
      std::fprintf(stderr, "%s: %s\n", name, window.creation_error().c_str());
      return 1;
    }
    ShowDownloadView(window);
    Measure(name, window, dynamic_cast<CProgressCtl*>(window.FindControl(L"id_progress_download")));
  }
  Popup popup;
  if (popup.CreateFromLayout(nullptr, L"ENGUICANNOTDOWN") == nullptr) {
    std::fprintf(stderr, "popup: %s\n", popup.creation_error().c_str());
    return 1;
  }
  popup.FindControl(L"id_static_tip2")
      ->SetTitle(
          L"The original file may still be running or the installer may be falsely blocked by your antivirus "
          L"software. Please end any Corvane progress in Task Manager or exit the antivirus software, and "
          L"install "
          L"Corvane again.");
  Measure<Popup>("popup_en", popup, nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
