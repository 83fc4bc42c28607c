#include "platform/ui/modal_layer.h"

#include <atomic>
#include <vector>

#include "base/message_loop.h"
#include "platform/ui/message_pump_for_ui.h"
#include "platform/ui/window_api.h"

namespace platform {
namespace {

// How long a layer on a thread without the UI pump waits for window messages before it looks at
// the loop's tasks again.
constexpr int kPollIntervalMs = 10;

thread_local std::vector<ModalLayer*> g_layers;
std::atomic<int> g_depth{0};

// A layer on a thread whose loop has no UI pump: window messages and tasks in turn.
void RunPollingLayer(ModalLayer* layer) {
  base::MessageLoop* loop = base::MessageLoop::current();
  while (!layer->quit_requested()) {
    bool did_work = false;
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      did_work = true;
    }
    if (layer->quit_requested())
      break;
    if (loop) {
      did_work |= loop->DoWork();
      if (layer->quit_requested())
        break;
      std::int64_t next_due = 0;
      did_work |= loop->DoDelayedWork(&next_due);
    }
    if (!did_work)
      MsgWaitForInput(kPollIntervalMs);
  }
}

}  // namespace

void RunModalLayer() {
  ModalLayer layer;
  g_layers.push_back(&layer);
  ++g_depth;
  base::MessageLoop* loop = base::MessageLoop::current();
  auto* pump = loop ? dynamic_cast<MessagePumpForUI*>(loop->pump()) : nullptr;
  if (!pump || !pump->RunLayer(&layer))
    RunPollingLayer(&layer);
  --g_depth;
  g_layers.pop_back();
}

ModalLayer* TopLayer() {
  return g_layers.empty() ? nullptr : g_layers.back();
}

int LayerDepth() {
  return g_depth.load();
}

}  // namespace platform
