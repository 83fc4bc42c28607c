// Support for the tests of the hidden instance window: a main window object that records what the
// hidden window asks of it, and a message pump with a deadline.
#ifndef TESTS_APP_WINDOW_TEST_SUPPORT_H_
#define TESTS_APP_WINDOW_TEST_SUPPORT_H_

#include <atomic>
#include <string>
#include <string_view>

#include "app/main_window_seam.h"
#include "base/ref_counted.h"
#include "platform/ui/window_api.h"

namespace app_test {

class FakeMainWindow : public base::RefCountedThreadSafe<FakeMainWindow>, public app::IMainWindow {
 public:
  explicit FakeMainWindow(bool create_ok) : create_ok_(create_ok) {}
  void AddRef() const override { base::RefCountedThreadSafe<FakeMainWindow>::AddRef(); }
  void Release() const override { base::RefCountedThreadSafe<FakeMainWindow>::Release(); }
  bool CreateFromLayout(std::wstring_view layout) override {
    layout_ = layout;
    return create_ok_;
  }
  void ShowExisting() override { ++show_existing_; }
  void TakeInstallPathText() override { ++take_path_; }

  std::wstring layout_;
  std::atomic<int> show_existing_{0};
  int take_path_ = 0;

 private:
  friend class base::RefCountedThreadSafe<FakeMainWindow>;
  ~FakeMainWindow() override = default;
  bool create_ok_;
};

// Dispatches the calling thread's window messages until `done()` or about 30 seconds have passed;
// returns done().
template <class Done>
bool PumpUntil(Done done) {
  for (int i = 0; i < 3000 && !done(); ++i) {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, nullptr, 0, 0, platform::PM_REMOVE))
      platform::DispatchMessage(&msg);
    if (!done())
      platform::MsgWaitForInput(10);
  }
  return done();
}

}  // namespace app_test

#endif  // TESTS_APP_WINDOW_TEST_SUPPORT_H_
