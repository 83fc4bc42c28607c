/*
 * Shared helpers for the window tests: a window class whose procedure logs every message into a
 * Recorder, creation of such windows, two message pumps, and a throwaway machine folder. The
 * Recorder travels as the creation parameter. RecordingProc moves it into the window's user data
 * at WM_NCCREATE and looks it up there for every later message, so overwriting GWLP_USERDATA stops
 * the logging. A hook that returns true supplies the result instead of DefWindowProc.
 */
#include "window/window_test_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace window_test {

using namespace platform;

namespace {

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (recorder) {
    // Logged before the hook runs, so even messages the hook answers are recorded; the time and
    // point fields are left zero.
    recorder->messages.push_back(MSG{hwnd, msg, wparam, lparam, 0, {}});
    LRESULT result = 0;
    if (recorder->hook && recorder->hook(hwnd, msg, wparam, lparam, &result))
      return result;
  }
  return DefWindowProc(hwnd, msg, wparam, lparam);
}

}  // namespace

std::vector<UINT> Recorder::Numbers() const {
  std::vector<UINT> numbers;
  for (const MSG& m : messages)
    numbers.push_back(m.message);
  return numbers;
}

std::vector<MSG> Recorder::Of(UINT msg) const {
  std::vector<MSG> found;
  for (const MSG& m : messages) {
    if (m.message == msg)
      found.push_back(m);
  }
  return found;
}

const wchar_t* RecordingClass() {
  // The function-local static registers the class once, on the first call, and C++ makes that
  // initialization thread-safe; a failed registration is not retried.
  static const bool registered = [] {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = L"RecordingWindow";
    return RegisterClassEx(wc);
  }();
  (void)registered;
  return L"RecordingWindow";
}

HWND CreateRecordingWindow(Recorder* recorder,
                           DWORD style,
                           HWND parent,
                           int x,
                           int y,
                           int width,
                           int height,
                           const std::wstring& title) {
  return CreateWindowEx(0, RecordingClass(), title, style, x, y, width, height, parent, recorder);
}

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is checked before each message, so an already-true condition returns at once;
  // each turn dispatches at most one message, or waits up to 20 ms for input when the queue is
  // empty.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    MsgWaitForInput(20);
  }
  return true;
}

void PumpPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

std::string UseTemporaryMachine() {
  std::random_device random;
  // The random suffix keeps separate runs apart; CORVANE_MACHINE is overwritten so later platform
  // calls use this folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("corvane-window-" + std::to_string(random()));
  std::filesystem::create_directories(root);
  setenv("CORVANE_MACHINE", root.c_str(), 1);
  return root.string();
}

}  // namespace window_test
