// Shared pieces of the window tests: a window class that records the messages it gets, and a pump
// that runs the calling thread's messages until a condition holds or a generous deadline passes.
#ifndef TESTS_WINDOW_WINDOW_TEST_SUPPORT_H_
#define TESTS_WINDOW_WINDOW_TEST_SUPPORT_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window_api.h"

namespace window_test {

// What a recording window saw, and how it answers.
struct Recorder {
  std::vector<platform::MSG> messages;
  // Consulted first; return true (and set *result) to answer the message yourself.
  std::function<bool(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM, platform::LRESULT*)>
      hook;

  std::vector<platform::UINT> Numbers() const;
  // The messages with this number, in arrival order.
  std::vector<platform::MSG> Of(platform::UINT msg) const;
};

// Registers (once) the class L"RecordingWindow"; the last CreateWindowEx argument is the Recorder.
const wchar_t* RecordingClass();
platform::HWND CreateRecordingWindow(Recorder* recorder,
                                     platform::DWORD style = platform::WS_POPUP,
                                     platform::HWND parent = nullptr,
                                     int x = 0,
                                     int y = 0,
                                     int width = 200,
                                     int height = 100,
                                     const std::wstring& title = L"");

// Dispatches the calling thread's messages until done() holds; false after timeout_ms (a watchdog
// against hangs, never a timing assertion).
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000);
// Dispatches whatever is queued now, without waiting.
void PumpPending();

// A fresh machine root in a temporary folder, set as CORVANE_MACHINE.
std::string UseTemporaryMachine();

}  // namespace window_test

#endif  // TESTS_WINDOW_WINDOW_TEST_SUPPORT_H_
