// Windows and their messages on the headless backend: creation and destruction, the order in which a
// thread's messages come out, timers, sending across threads, attributes, placement, layered
// surfaces and the scripted shell dialogs.
#include <cairo.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/ui/layered_window.h"
#include "platform/ui/shell_dialogs.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_api.h"
#include "window/window_test_support.h"

namespace {

using namespace platform;
using window_test::CreateRecordingWindow;
using window_test::PumpPending;
using window_test::PumpUntil;
using window_test::Recorder;

// Every test binary of this folder but the GTK one runs headless, whatever the environment says.
const bool kHeadless = [] {
  // The lambda runs during static initialization, before main and any test, so the variable is
  // already set at the first window call; the first test asserts the flag.
  setenv("CORVANE_UI", "headless", 1);
  return true;
}();

// Private message numbers above WM_USER, distinct so Recorder::Of can pick out each kind; kMsgSent
// marks the one delivered by SendMessage from another thread.
constexpr UINT kMsgA = WM_USER + 1;
constexpr UINT kMsgB = WM_USER + 2;
constexpr UINT kMsgSent = WM_USER + 3;

TEST(WindowLifecycle, CreationSendsNcCreateThenCreateWithTheCallersParameter) {
  ASSERT_TRUE(kHeadless);
  Recorder recorder;
  void* seen_param = nullptr;
  int seen_width = 0;
  // The hook returns false, so every message still falls through to DefWindowProc; it only copies
  // what WM_CREATE's CREATESTRUCTW carries.
  recorder.hook = [&](HWND, UINT msg, WPARAM, LPARAM lparam, LRESULT*) {
    if (msg == WM_CREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
      seen_param = cs->lpCreateParams;
      seen_width = cs->cx;
    }
    return false;
  };
  // CreateRecordingWindow passes &recorder as the creation parameter, so seen_param equal to
  // &recorder shows that parameter reached WM_CREATE unchanged; 300 arrives as cx.
  HWND hwnd = CreateRecordingWindow(&recorder, WS_POPUP, nullptr, 10, 20, 300, 40);
  ASSERT_NE(hwnd, nullptr);
  // WM_NCCREATE must come first because RecordingProc stores the recorder in the user data only on
  // it; messages after the second are not checked.
  ASSERT_GE(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].message, WM_NCCREATE);
  EXPECT_EQ(recorder.messages[1].message, WM_CREATE);
  EXPECT_EQ(seen_param, &recorder);
  EXPECT_EQ(seen_width, 300);
  // Without WS_VISIBLE in the style, a created window stays hidden until ShowWindow.
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetClassName(hwnd), L"RecordingWindow");
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(WindowLifecycle, CreateAnsweringMinusOneGivesNoWindow) {
  Recorder recorder;
  // Answering -1 to WM_CREATE makes the creation fail; every other message is left to the default.
  recorder.hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_CREATE)
      return false;
    *result = -1;
    return true;
  };
  EXPECT_EQ(CreateRecordingWindow(&recorder), nullptr);
  // The failed creation still sends exactly one WM_DESTROY, which is logged because the user data
  // was already set at WM_NCCREATE.
  EXPECT_EQ(recorder.Of(WM_DESTROY).size(), 1u);
  EXPECT_EQ(CreateWindowEx(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr), nullptr);
}

TEST(WindowLifecycle, DestroyTakesOwnedWindowsAlongAndLeavesAStaleHandle) {
  Recorder owner_log, owned_log;
  HWND owner = CreateRecordingWindow(&owner_log);
  // A WS_POPUP window given a parent becomes owned by it, as GW_OWNER then reports.
  HWND owned = CreateRecordingWindow(&owned_log, WS_POPUP, owner);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  // Queued before the owner is destroyed, to show the pending message is discarded along with the
  // window.
  ASSERT_TRUE(PostMessage(owner, kMsgA, 0, 0));

  ASSERT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_EQ(owned_log.Of(WM_DESTROY).size(), 1u);
  const std::vector<UINT> numbers = owner_log.Numbers();
  ASSERT_GE(numbers.size(), 2u);
  // Only the last two numbers are compared, since destruction may send other messages first;
  // WM_NCDESTROY must be the very last one the owner sees.
  const std::vector<UINT> tail(numbers.end() - 2, numbers.end());
  EXPECT_EQ(tail, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

  // The message posted before the destruction is dropped, and the stale handle refuses everything.
  PumpPending();
  EXPECT_TRUE(owner_log.Of(kMsgA).empty());
  // After destruction the handle is stale: posting fails, sending returns 0, a second
  // DestroyWindow fails and the user data reads 0.
  EXPECT_FALSE(PostMessage(owner, kMsgA, 0, 0));
  EXPECT_EQ(SendMessage(owner, kMsgA, 0, 0), 0);
  EXPECT_FALSE(DestroyWindow(owner));
  EXPECT_EQ(GetWindowLongPtr(owner, GWLP_USERDATA), 0);
}

TEST(WindowLifecycle, CloseDestroysByDefault) {
  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder);
  // Posted, not sent, so nothing happens until the queue is pumped; the hook ignores WM_CLOSE, so
  // the default handling destroys the window.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  const std::vector<UINT> numbers = recorder.Numbers();
  auto close = std::find(numbers.begin(), numbers.end(), WM_CLOSE);
  auto destroy = std::find(numbers.begin(), numbers.end(), WM_DESTROY);
  // If WM_DESTROY were absent, destroy would be end and the comparison would still pass; it is
  // PumpUntil's IsWindow check that proves the destruction.
  EXPECT_TRUE(close != numbers.end() && close < destroy);
}

TEST(MessageOrder, SentBeforePostedPostedInOrderThenQuitThenTimer) {
  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder);
  // Clearing drops the creation messages, so Numbers().front() below is the first message after
  // this setup.
  recorder.messages.clear();
  // Timer id 5 with a 10 ms interval; the 30 ms sleep below passes at least one interval.
  SetTimer(hwnd, 5, 10);
  PostMessage(hwnd, kMsgA, 1, 0);
  PostMessage(hwnd, kMsgB, 2, 0);
  PostQuitMessage(3);
  // The timer falls due while nothing is pumped; it still comes out after the others.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));

  // A message sent from another thread is handled at the next look at the queue, ahead of the
  // messages posted before it.
  std::thread sender([hwnd] { SendMessage(hwnd, kMsgSent, 0, 0); });
  // Looking (for a message number nobody posts) runs sent messages but dispatches nothing posted.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  MSG probe;
  // The 30 s deadline keeps a broken send from hanging the test; PM_NOREMOVE with the unused
  // number WM_APP + 99 leaves every posted message queued for the GetMessage loop.
  while (recorder.Of(kMsgSent).empty() && std::chrono::steady_clock::now() < deadline) {
    PeekMessage(&probe, nullptr, WM_APP + 99, WM_APP + 99, PM_NOREMOVE);
    std::this_thread::yield();
  }
  // The sender stays blocked in SendMessage until this thread has handled the message, so the join
  // follows the loop.
  sender.join();
  ASSERT_EQ(recorder.Of(kMsgSent).size(), 1u);

  std::vector<UINT> order;
  MSG msg;
  // GetMessage returns 0 on WM_QUIT, so the loop stops there with msg holding the quit message,
  // whose wParam is the 3 given to PostQuitMessage; order holds only what was dispatched before
  // it.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    order.push_back(msg.message);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(msg.wParam, 3u);
  // The tick is still available after the quit, showing the timer comes out last.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 5u);
  KillTimer(hwnd, 5);
  // The log was cleared after creation, so its first entry is the sent message, even though it was
  // sent after kMsgA and kMsgB were posted.
  EXPECT_EQ(recorder.Numbers().front(), kMsgSent);
  EXPECT_EQ(order, (std::vector<UINT>{kMsgA, kMsgB}));
  DestroyWindow(hwnd);
}

TEST(MessageOrder, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  Recorder a_log, b_log;
  HWND a = CreateRecordingWindow(&a_log);
  HWND b = CreateRecordingWindow(&b_log);
  PostMessage(a, kMsgA, 0, 0);
  PostMessage(b, kMsgB, 0, 0);
  MSG msg;
  // Filtered to window b, the peek skips a's earlier message; PM_NOREMOVE leaves b's message
  // queued.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, kMsgB);
  // Filtering only by the range kMsgB..kMsgB, with no window, finds b's message and this time
  // removes it.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kMsgB, kMsgB, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  // b has nothing left, while a's message is still there for an unfiltered peek.
  EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(MessageOrder, ThreadMessagesReachTheThreadsQueue) {
  std::atomic<bool> ready{false};
  std::thread::id worker_id;
  std::atomic<UINT> got{0};
  std::thread worker([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    worker_id = std::this_thread::get_id();
    // ready is stored only after the peek has made the queue, so the main thread never posts to a
    // thread without one.
    ready = true;
    // A thread message carries no window, so msg.hwnd is null; got stays 0 if anything else
    // arrives.
    if (GetMessage(&msg, nullptr, 0, 0) > 0 && msg.hwnd == nullptr)
      got = msg.message;
  });
  while (!ready)
    std::this_thread::yield();
  // worker_id is written before the atomic ready is stored, so after the spin the main thread
  // reads it complete.
  EXPECT_TRUE(PostThreadMessage(worker_id, kMsgB, 0, 0));
  worker.join();
  EXPECT_EQ(got.load(), kMsgB);
  EXPECT_FALSE(PostThreadMessage(worker_id, kMsgB, 0, 0));  // the thread has ended
}

TEST(Timers, RepeatUntilKilledWithOneTickPendingAtATime) {
  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder);
  // With a window, SetTimer returns the id it was given, 7 here.
  ASSERT_EQ(SetTimer(hwnd, 7, 10), 7u);
  // Many intervals pass unpumped: only one WM_TIMER is waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  MSG msg;
  // Exactly one tick is waiting and the queue is then empty: ticks do not pile up while unpumped.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

  // The timer keeps firing after being dispatched, and every tick carries its id 7 in wParam.
  ASSERT_TRUE(PumpUntil([&] { return recorder.Of(WM_TIMER).size() >= 3; }));
  for (const MSG& m : recorder.Of(WM_TIMER))
    EXPECT_EQ(m.wParam, 7u);
  EXPECT_TRUE(KillTimer(hwnd, 7));
  // The second kill fails because the timer is already gone.
  EXPECT_FALSE(KillTimer(hwnd, 7));
  // Five intervals later, with the queue pumped until kMsgA arrives, the tick count must be
  // unchanged, showing nothing fired after the kill.
  const std::size_t ticks = recorder.Of(WM_TIMER).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  PostMessage(hwnd, kMsgA, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !recorder.Of(kMsgA).empty(); }));
  EXPECT_EQ(recorder.Of(WM_TIMER).size(), ticks);
  // 0 is SetTimer's failure value.
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x4), 1, 10), 0u);  // no such window
  DestroyWindow(hwnd);
}

TEST(SendAcrossThreads, RunsOnTheOwnerThreadAndAnswersSendsBackWhileWaiting) {
  Recorder main_log;
  HWND main_window = CreateRecordingWindow(&main_log);
  // The main window answers kMsgB with ten times wParam, so the worker's send of 4 returns 40.
  main_log.hook = [](HWND, UINT msg, WPARAM wparam, LPARAM, LRESULT* result) {
    if (msg != kMsgB)
      return false;
    *result = static_cast<LRESULT>(wparam * 10);
    return true;
  };

  std::atomic<HWND> worker_window{nullptr};
  std::atomic<bool> stop{false};
  std::thread::id handled_on;
  LRESULT answer_from_main = 0;
  std::thread worker([&] {
    Recorder worker_log;
    worker_log.hook = [&](HWND, UINT msg, WPARAM wparam, LPARAM, LRESULT* result) {
      if (msg != kMsgA)
        return false;
      handled_on = std::this_thread::get_id();
      // Sending back to the main thread, which is itself waiting in SendMessage to us.
      answer_from_main = SendMessage(main_window, kMsgB, 4, 0);
      *result = static_cast<LRESULT>(wparam + 1);
      return true;
    };
    // Created on the worker thread, so the worker owns the window and messages sent to it run
    // there.
    HWND hwnd = CreateRecordingWindow(&worker_log);
    worker_window = hwnd;
    // The stop flag ends the pump; the 60 s cap bounds the worker if the test fails before setting
    // it.
    PumpUntil([&] { return stop.load(); }, 60000);
    DestroyWindow(hwnd);
  });
  while (!worker_window)
    std::this_thread::yield();

  // While waiting here for 42, the main thread must handle the worker's nested send of kMsgB,
  // otherwise both threads would wait on each other.
  EXPECT_EQ(SendMessage(worker_window, kMsgA, 41, 0), 42);
  EXPECT_EQ(answer_from_main, 40);
  EXPECT_NE(handled_on, std::this_thread::get_id());
  // GetWindowThreadId reports the creating thread, which matches where the hook ran.
  EXPECT_EQ(GetWindowThreadId(worker_window), handled_on);
  stop = true;
  // WM_NULL wakes the worker's pump from its wait, so it rechecks the stop flag at once.
  PostMessage(worker_window, WM_NULL, 0, 0);
  worker.join();
  // The owner thread is gone: sending no longer blocks.
  EXPECT_EQ(SendMessage(worker_window, kMsgA, 1, 0), 0);
  DestroyWindow(main_window);
}

TEST(WindowAttributes, UserDataTextSubclassingAndRegisteredMessages) {
  Recorder recorder;
  // The title is set at creation; WM_SETTEXT then replaces it.
  HWND hwnd = CreateRecordingWindow(&recorder, WS_POPUP, nullptr, 0, 0, 10, 10, L"first");
  EXPECT_EQ(GetWindowText(hwnd), L"first");
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"second"));
  EXPECT_EQ(GetWindowText(hwnd), L"second");
  wchar_t buffer[4];
  // With a 4-character buffer, WM_GETTEXT copies 3 characters plus the terminator and returns 3,
  // so "second" comes back as "sec".
  EXPECT_EQ(SendMessage(hwnd, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(std::wstring(buffer), L"sec");

  // The previous user data is the recorder pointer stored at WM_NCCREATE; it is put back on the
  // next line because RecordingProc finds the recorder through it, and later messages would
  // otherwise go unlogged.
  const LONG_PTR previous = SetWindowLongPtr(hwnd, GWLP_USERDATA, 0x6F9E139A);
  EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&recorder));
  EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 0x6F9E139A);
  SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&recorder));

  // Static because a lambda used as a plain WNDPROC cannot capture; the subclass reaches the
  // previous procedure through original.
  static WNDPROC original = nullptr;
  static int intercepted = 0;
  WNDPROC subclass = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kMsgA)
      ++intercepted;
    return CallWindowProc(original, h, m, w, l);
  };
  // Setting GWLP_WNDPROC returns the procedure it replaces, which the subclass then forwards every
  // message to.
  original =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
  recorder.messages.clear();
  SendMessage(hwnd, kMsgA, 0, 0);
  EXPECT_EQ(intercepted, 1);
  EXPECT_EQ(recorder.Of(kMsgA).size(), 1u);  // the original procedure still saw it

  // Registered numbers start at kFirstRegisteredMessage; names compare without case, so both
  // spellings get one number, and an empty name gets 0.
  const UINT taskbar = RegisterWindowMessage(L"TaskbarButtonCreated");
  EXPECT_GE(taskbar, kFirstRegisteredMessage);
  EXPECT_EQ(RegisterWindowMessage(L"taskbarbuttoncreated"), taskbar);
  EXPECT_NE(RegisterWindowMessage(L"SomethingElse"), taskbar);
  EXPECT_EQ(RegisterWindowMessage(L""), 0u);
  DestroyWindow(hwnd);
}

TEST(WindowPlacement, ShowMinimiseRestoreTopmostMoveAndSize) {
  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder, WS_POPUP, nullptr, 100, 80, 652, 412);
  // ShowWindow returns whether the window was visible before, so false on the first show; the show
  // also makes it the foreground window and sends one WM_SHOWWINDOW.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  EXPECT_EQ(recorder.Of(WM_SHOWWINDOW).size(), 1u);

  // Minimising and restoring each send WM_SIZE, with the kind of change in wParam.
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  ASSERT_FALSE(recorder.Of(WM_SIZE).empty());
  EXPECT_EQ(recorder.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(recorder.Of(WM_SIZE).back().wParam, SIZE_RESTORED);

  // SWP_NOMOVE | SWP_NOSIZE makes the zero position and size ignored; only the z-order changes,
  // which also sets WS_EX_TOPMOST.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(IsTopmost(hwnd));
  EXPECT_TRUE(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  recorder.messages.clear();
  // SWP_NOMOVE keeps the origin at 100,80, so the rect becomes 100,80 to 100+652, 80+516 =
  // 752,596; only WM_SIZE follows, with the width in the low word and the height in the high word.
  SetWindowPos(hwnd, nullptr, 0, 0, 652, 516, SWP_NOMOVE | SWP_NOZORDER);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect, (RECT{100, 80, 752, 596}));
  EXPECT_TRUE(recorder.Of(WM_MOVE).empty());
  ASSERT_EQ(recorder.Of(WM_SIZE).size(), 1u);
  EXPECT_EQ(recorder.Of(WM_SIZE)[0].lParam, MAKELPARAM(652, 516));

  // Moving to 300,200 at an unchanged size sends exactly one WM_MOVE; ClientToScreen then offsets
  // a point by that position, so 5,6 becomes 305,206.
  MoveWindow(hwnd, 300, 200, 652, 412);
  ASSERT_EQ(recorder.Of(WM_MOVE).size(), 1u);
  EXPECT_EQ(recorder.Of(WM_MOVE)[0].lParam, MAKELPARAM(300, 200));
  POINT point{5, 6};
  ClientToScreen(hwnd, &point);
  EXPECT_EQ(point, (POINT{305, 206}));
  ShowWindow(hwnd, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  DestroyWindow(hwnd);

  // A message-only window is never shown.
  HWND hidden = CreateRecordingWindow(&recorder, WS_POPUP, HWND_MESSAGE);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(hidden));
  DestroyWindow(hidden);
}

TEST(MessageOnlyWindows, FoundByClassAndTitleAmongMessageOnlyWindowsOnly) {
  Recorder recorder;
  HWND visible = CreateRecordingWindow(&recorder, WS_POPUP, nullptr, 0, 0, 1, 1, L"Marker");
  HWND hidden = CreateRecordingWindow(&recorder, WS_POPUP, HWND_MESSAGE, 0, 0, 1, 1, L"Marker");
  // Class names match without case, while titles must match exactly; HWND_MESSAGE as parent
  // searches only message-only windows and nullptr the others; starting after hidden finds no
  // second match.
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, L"recordingwindow", L"Marker"), hidden);
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, hidden, L"RecordingWindow", L"Marker"), nullptr);
  EXPECT_EQ(FindWindowEx(nullptr, nullptr, L"RecordingWindow", L"Marker"), visible);
  EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, L"RecordingWindow", L"marker"), nullptr);  // title: exact
  DestroyWindow(hidden);
  DestroyWindow(visible);
}

TEST(Regions, RoundRectCutsOnlyTheCornersAndUnionAddsRectangles) {
  // A 100x50 rectangle with 10x10 rounding: the corner pixels (0,0), (99,0) and (0,49) fall
  // outside, edge midpoints and (5,5) inside, and x = 100 is outside because the right edge is
  // exclusive.
  const Region round = Region::RoundRect(RECT{0, 0, 100, 50}, 10, 10);
  struct Row {
    int x, y;
    bool inside;
  } rows[] = {{0, 0, false}, {99, 0, false}, {0, 49, false}, {50, 0, true},
              {0, 25, true}, {99, 25, true}, {5, 5, true},   {100, 25, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    EXPECT_EQ(round.Contains(row.x, row.y), row.inside);
  }
  // Rounded top corners only: the round rectangle united with a plain one from 5 pixels down.
  Region top_only = Region::RoundRect(RECT{0, 0, 101, 50}, 5, 5);
  // The plain rectangle from y = 5 fills the lower corners back in, so (0,49) is inside while
  // (0,0) stays cut.
  top_only.Union(Region::FromRect(RECT{0, 5, 100, 50}));
  EXPECT_FALSE(top_only.Contains(0, 0));
  EXPECT_TRUE(top_only.Contains(0, 49));

  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder);
  // A new window has no region, and setting nullopt removes one again.
  EXPECT_FALSE(GetWindowRgn(hwnd).has_value());
  SetWindowRgn(hwnd, top_only);
  ASSERT_TRUE(GetWindowRgn(hwnd).has_value());
  SetWindowRgn(hwnd, std::nullopt);
  EXPECT_FALSE(GetWindowRgn(hwnd).has_value());
  DestroyWindow(hwnd);
}

// Reads a pixel (premultiplied ARGB) of a PNG file.
std::uint32_t PixelOfPng(const std::string& path, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::uint32_t pixel = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    // The row offset uses the stride, which can exceed width times 4, and the 32-bit read takes
    // the pixel in native byte order, as cairo stores ARGB32; after a failed load the pixel stays
    // 0, and the surface is destroyed either way.
    pixel = *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(image) + x * 4);
  }
  cairo_surface_destroy(image);
  return pixel;
}

TEST(LayeredWindows, TheComposedBitmapIsWhatTheWindowShows) {
  Recorder recorder;
  HWND hwnd = CreateRecordingWindow(&recorder, WS_POPUP, nullptr, 0, 0, 652, 412);
  std::vector<std::uint32_t> pixels(652 * 412, 0xFF0000FF);  // opaque blue
  for (int y = 0; y < 412; ++y) {
    for (int x = 0; x < 326; ++x)
      pixels[y * 652 + x] = 0xFFFF0000;  // left half opaque red
  }
  pixels[0] = 0x00000000;  // a transparent corner
  // A row is 652 pixels of 4 bytes, so the stride is 2608 bytes.
  LayeredBitmap bitmap{pixels.data(), 652, 412, 652 * 4};
  const POINT position{120, 90};
  const SIZE size{652, 412};
  // Position and size also move and size the window: 120+652 = 772 and 90+412 = 502; the call sets
  // WS_EX_LAYERED as well.
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, &position, &size, bitmap, 255));
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect, (RECT{120, 90, 772, 502}));
  EXPECT_TRUE(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);

  const std::string png = std::filesystem::temp_directory_path() / "corvane-window-layered.png";
  ASSERT_TRUE(SaveWindowPng(hwnd, png));
  // (10,10) lies in the red half, (600,400) in the blue half, and (0,0) is the transparent pixel,
  // of which only the alpha byte is checked.
  EXPECT_EQ(PixelOfPng(png, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(PixelOfPng(png, 600, 400), 0xFF0000FFu);
  EXPECT_EQ(PixelOfPng(png, 0, 0) >> 24, 0u);

  // The constant alpha scales the whole surface.
  ASSERT_TRUE(UpdateLayeredWindow(hwnd, nullptr, nullptr, bitmap, 128));
  ASSERT_TRUE(SaveWindowPng(hwnd, png));
  // An opaque alpha of 255 scaled by 128/255 gives 128, allowing one step of rounding.
  EXPECT_NEAR(static_cast<int>(PixelOfPng(png, 10, 10) >> 24), 128, 1);

  // A bitmap smaller than the window, or none, is refused.
  const SIZE bigger{700, 412};
  EXPECT_FALSE(UpdateLayeredWindow(hwnd, nullptr, &bigger, bitmap, 255));
  EXPECT_FALSE(UpdateLayeredWindow(hwnd, nullptr, nullptr, LayeredBitmap{}, 255));
  std::filesystem::remove(png);
  DestroyWindow(hwnd);
}

TEST(ShellDialogs, FolderPickerGivesTheScriptedAnswersAndAddressesAreRecorded) {
  // The machine folder is fresh, so the state file read below holds only this test's addresses; it
  // is removed at the end.
  const std::string root = window_test::UseTemporaryMachine();
  Recorder recorder;
  HWND owner = CreateRecordingWindow(&recorder);
  // Each BrowseForFolder call consumes one scripted answer in order: the path, then nullopt as a
  // cancel, and the third call finds the list empty.
  SetFolderAnswersForTesting({std::wstring(L"D:\\Games"), std::nullopt});
  EXPECT_EQ(BrowseForFolder(owner, L"\u8bf7\u9009\u62e9\u6587\u4ef6\u5939"),
            std::optional<std::wstring>(L"D:\\Games"));
  EXPECT_EQ(BrowseForFolder(owner, L""), std::nullopt);
  EXPECT_EQ(BrowseForFolder(owner, L""), std::nullopt);  // nothing scripted: cancelled

  EXPECT_TRUE(OpenWebAddress(L"https://www.corvane.example/faq"));
  // The empty address is refused and not recorded, so exactly one address is listed, and it is the
  // first line of opened_addresses.txt in the machine state.
  EXPECT_FALSE(OpenWebAddress(L""));
  ASSERT_EQ(OpenedWebAddressesForTesting().size(), 1u);
  std::ifstream state(MachineStatePath("opened_addresses.txt"));
  std::string line;
  std::getline(state, line);
  EXPECT_EQ(line, "https://www.corvane.example/faq");
  DestroyWindow(owner);
  std::filesystem::remove_all(root);
}

}  // namespace
