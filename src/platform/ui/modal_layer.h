// Modal layers: the nested loops that pop-ups run while they are open. A layer processes the
// thread's window messages and keeps the thread's message-loop tasks (immediate and delayed)
// running; closing a pop-up quits only the innermost layer.
//
//   // in the pop-up's DoModal:
//   EnableWindow(owner, false);
//   platform::RunModalLayer();          // returns when the pop-up calls TopLayer()->Quit()
//   EnableWindow(owner, true);
//
// On a thread whose loop runs MessagePumpForUI the layer is a nested run of that pump. On another
// thread (a worker that shows a pop-up) the layer polls: it handles the window messages, runs the
// loop's tasks, and waits for window messages at most 10 ms at a time, since posted tasks there do
// not wake a window-message wait.
//
// Thread: the thread that runs the layer. LayerDepth counts the open layers of all threads.
#ifndef PLATFORM_UI_MODAL_LAYER_H_
#define PLATFORM_UI_MODAL_LAYER_H_

namespace platform {

class ModalLayer {
 public:
  ModalLayer() = default;
  ModalLayer(const ModalLayer&) = delete;
  ModalLayer& operator=(const ModalLayer&) = delete;

  // Ends this layer after its current step. On the layer's thread.
  void Quit() { quit_ = true; }
  bool quit_requested() const { return quit_; }

 private:
  bool quit_ = false;
};

// Runs a modal layer on the calling thread until it is quit (or WM_QUIT arrives, which is then
// posted again for the loop outside).
void RunModalLayer();
// The innermost open layer of the calling thread, or null.
ModalLayer* TopLayer();
// The number of open layers (all threads).
int LayerDepth();

}  // namespace platform

#endif  // PLATFORM_UI_MODAL_LAYER_H_
