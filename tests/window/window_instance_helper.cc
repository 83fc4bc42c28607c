// A second process for the single-instance test: it creates a message-only window with the class,
// title and user data given on its command line, prints "READY", and waits for the message
// 0x1120D; then it prints "GOT <wParam> <lParam>" and exits with 7 (3 when nothing came in time).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text_encoding.h"
#include "platform/ui/window_api.h"

namespace {

using namespace platform;

constexpr UINT kShowExisting = 0x1120D;
constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 60000;

LRESULT InstanceProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kShowExisting) {
    std::printf("GOT %llu %lld\n", static_cast<unsigned long long>(wparam), static_cast<long long>(lparam));
    std::fflush(stdout);
    std::exit(7);
  }
  if (msg == WM_TIMER && wparam == kGiveUpTimer)
    std::exit(3);
  return DefWindowProc(hwnd, msg, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_instance_helper CLASS TITLE USERDATA\n");
    return 2;
  }
  setenv("CORVANE_UI", "headless", 1);
  const std::wstring class_name = Utf8ToWide(argv[1]);
  WNDCLASSEXW wc;
  wc.lpfnWndProc = &InstanceProc;
  wc.lpszClassName = class_name.c_str();
  if (!RegisterClassEx(wc))
    return 2;
  HWND hwnd = CreateWindowEx(0, class_name, Utf8ToWide(argv[2]), WS_POPUP, 0, 0, 1, 1, HWND_MESSAGE, nullptr);
  if (!hwnd)
    return 2;
  SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(std::strtoll(argv[3], nullptr, 0)));
  SetTimer(hwnd, kGiveUpTimer, kGiveUpMs);
  std::printf("READY\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0)
    DispatchMessage(&msg);
  return 0;
}
