// The GTK 3 backend: each visible top-level window is an undecorated GtkWindow with an RGBA visual
// whose whole surface is the bitmap handed to UpdateLayeredWindow; an edit window is a GtkEntry
// inside its pop-up. GDK events become window messages through InputRouter.
//
// GTK belongs to the thread that made this backend (InstallMessagePumpForUI makes it on the UI
// thread). That thread's message queue waits through GLib, so GTK's events and our messages wake the
// same wait; calls from other threads are handed to it with g_main_context_invoke.
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "platform/path_translation.h"
#include "platform/text_encoding.h"
#include "platform/ui/internal/input_router.h"
#include "platform/ui/internal/message_queue.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"
#include "platform/ui/modal_layer.h"
#include "platform/ui/window_api.h"

namespace platform::internal {
namespace {

// The look of the native edit: the pop-up's dark fill, white text, and the selection colour the
// pop-up gives the edit's text background.
constexpr char kEditCss[] =
    "entry { min-height: 0; padding: 0 2px; border: none; border-radius: 0; box-shadow: none;"
    " background: #28272B; color: #FFFFFF; caret-color: #FFFFFF; }"
    " entry selection { background: #1C254E; color: #FFFFFF; }";

// Per-window GTK state, passed as user data to every signal handler. peers_ owns it, and
// DestroyPeer deletes it only after disconnecting its handlers.
struct Peer {
  HWND hwnd = nullptr;
  GtkWidget* window = nullptr;  // top-level
  GtkWidget* fixed = nullptr;   // holds edit children
  // For an edit, window points to the parent's top-level and belongs to the parent; destroying the
  // edit destroys only the entry.
  GtkWidget* entry = nullptr;   // edit windows: the entry (window is then the parent's)
  cairo_surface_t* surface = nullptr;
  double alpha = 1.0;
  int cursor_id = IDC_ARROW;
  // Makes OnInsertText and OnEntryChanged ignore the entry changes EditSetText makes.
  bool in_update = false;         // our own change of the entry's text
  // Set by SetBounds and DoCreatePeer; OnConfigure reports nothing to the window manager until the
  // configure matching this rectangle arrives.
  std::optional<RECT> requested;  // a move/size we asked for and whose configure has not come
};

UINT VirtualKeyFor(guint keyval) {
  // Letters of either case give the upper-case virtual key, as on Windows: GDK_KEY_b and GDK_KEY_B
  // both give 'B'. Keys not listed give 0.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
    return static_cast<UINT>('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
    return static_cast<UINT>('A' + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<UINT>('0' + (keyval - GDK_KEY_0));
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return VK_RETURN;
    case GDK_KEY_Tab:
    // GDK reports Shift+Tab as ISO_Left_Tab, so it still maps to VK_TAB.
    case GDK_KEY_ISO_Left_Tab:
      return VK_TAB;
    case GDK_KEY_BackSpace:
      return VK_BACK;
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_space:
      return VK_SPACE;
    case GDK_KEY_Left:
      return VK_LEFT;
    case GDK_KEY_Right:
      return VK_RIGHT;
    case GDK_KEY_Up:
      return VK_UP;
    case GDK_KEY_Down:
      return VK_DOWN;
    case GDK_KEY_Home:
      return VK_HOME;
    case GDK_KEY_End:
      return VK_END;
    case GDK_KEY_Delete:
      return VK_DELETE;
    case GDK_KEY_F4:
      return VK_F4;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return VK_MENU;
    default:
      return 0;
  }
}

// The character a key types, as WM_CHAR carries it (control characters included).
wchar_t CharFor(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return L'\r';
    case GDK_KEY_Tab:
      return L'\t';
    case GDK_KEY_BackSpace:
      return L'\b';
    case GDK_KEY_Escape:
      return 0x1B;
    default: {
      const gunichar c = gdk_keyval_to_unicode(keyval);
      // Control characters not handled above, and code points at or above 0x10000, give 0 (no
      // WM_CHAR) rather than being split.
      return c >= 0x20 && c < 0x10000 ? static_cast<wchar_t>(c) : 0;
    }
  }
}

// Maps a cursor id to a GDK cursor name; every id not listed falls back to "default".
const char* CursorName(int cursor_id) {
  switch (cursor_id) {
    case IDC_HAND:
      return "pointer";
    case IDC_IBEAM:
      return "text";
    default:
      return "default";
  }
}

// Serves both as the window backend and as the waiter of the queue of the thread that built it, so
// that thread's MessageQueue::Wait blocks inside GLib.
class GtkBackend : public WindowBackend, public QueueWaiter {
 public:
  // After SetWaiter, every Wait and Peek on this thread goes through DispatchPending and Wait
  // below.
  GtkBackend() : gtk_thread_(std::this_thread::get_id()) {
    RefreshWorkArea();
    css_ = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css_, kEditCss, -1, nullptr);
    MessageQueue::ForCurrentThread()->SetWaiter(this);
  }

  UiBackend kind() const override { return UiBackend::kGtk; }

  // --- QueueWaiter (GTK thread) ---
  void DispatchPending() override {
    // Bounded, so that a flood of events cannot starve the window messages and tasks.
    for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
  }
  void Wait(int timeout_ms) override {
    // A zero timeout runs one iteration that does not block.
    if (timeout_ms == 0) {
      g_main_context_iteration(nullptr, FALSE);
      return;
    }
    guint source = 0;
    // The callback gets the address of source and zeroes it when it fires, so an already-removed
    // source is not removed again; source stays alive until after the iteration.
    if (timeout_ms > 0)
      source = g_timeout_add(static_cast<guint>(timeout_ms), &GtkBackend::OnWaitTimeout, &source);
    // Blocks until one dispatch: a GTK event, the timeout, or g_main_context_wakeup from Wake.
    g_main_context_iteration(nullptr, TRUE);
    if (source)
      g_source_remove(source);
  }
  void Wake() override { g_main_context_wakeup(nullptr); }

  // --- WindowBackend ---
  void CreatePeer(const PeerInit& init) override {
    // init is captured by value, so it outlives the caller when the call runs later on the GTK
    // thread.
    OnGtk([this, init] { DoCreatePeer(init); });
  }
  void DestroyPeer(HWND hwnd) override {
    OnGtk([this, hwnd] {
      // An unknown hwnd is ignored, so destroying a window twice does nothing the second time.
      auto it = peers_.find(hwnd);
      if (it == peers_.end())
        return;
      Peer* peer = it->second;
      peers_.erase(it);
      if (peer->entry) {
        // Handlers bound to peer are disconnected before the widget is destroyed, so signals
        // emitted during destruction cannot reach the deleted Peer.
        g_signal_handlers_disconnect_by_data(peer->entry, peer);
        gtk_widget_destroy(peer->entry);
      } else if (peer->window) {
        g_signal_handlers_disconnect_by_data(peer->window, peer);
        gtk_widget_destroy(peer->window);
      }
      if (peer->surface)
        cairo_surface_destroy(peer->surface);
      delete peer;
      std::lock_guard<std::mutex> lock(mu_);
      surfaces_.erase(hwnd);
      tip_widths_.erase(hwnd);
      icon_sizes_.erase(hwnd);
    });
  }
  void Show(HWND hwnd, bool visible, bool activate) override {
    OnGtk([this, hwnd, visible, activate] {
      Peer* peer = FindPeer(hwnd);
      if (!peer)
        return;
      // An edit hides or shows only its entry, never the parent's window.
      GtkWidget* widget = peer->entry ? peer->entry : peer->window;
      if (!visible) {
        gtk_widget_hide(widget);
        return;
      }
      gtk_widget_show_all(widget);
      if (activate && !peer->entry)
        gtk_window_present(GTK_WINDOW(peer->window));
      // Reapplied after showing because the GdkWindow exists only once the widget is realized.
      ApplyCursor(peer);
    });
  }
  void SetMinimized(HWND hwnd, bool minimized) override {
    OnGtk([this, hwnd, minimized] {
      Peer* peer = FindPeer(hwnd);
      if (!peer || peer->entry)
        return;
      if (minimized) {
        gtk_window_iconify(GTK_WINDOW(peer->window));
      } else {
        gtk_window_deiconify(GTK_WINDOW(peer->window));
      }
    });
  }
  void SetBounds(HWND hwnd, const RECT& rect) override {
    OnGtk([this, hwnd, rect] {
      Peer* peer = FindPeer(hwnd);
      if (!peer)
        return;
      if (peer->entry) {
        // The entry sits in the parent's GtkFixed at parent-client coordinates; a zero width or
        // height is raised to 1.
        gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(peer->entry)), peer->entry, rect.left, rect.top);
        gtk_widget_set_size_request(peer->entry, std::max(rect.width(), 1), std::max(rect.height(), 1));
        return;
      }
      // Recorded before the move so OnConfigure can recognise the configure for this request.
      peer->requested = rect;
      gtk_window_move(GTK_WINDOW(peer->window), rect.left, rect.top);
      gtk_window_resize(GTK_WINDOW(peer->window), std::max(rect.width(), 1), std::max(rect.height(), 1));
      // The fixed's size request follows, so it does not hold the window at its old minimum size.
      gtk_widget_set_size_request(peer->fixed, std::max(rect.width(), 1), std::max(rect.height(), 1));
    });
  }
  void SetTopmost(HWND hwnd, bool topmost) override {
    OnGtk([this, hwnd, topmost] {
      if (Peer* peer = FindPeer(hwnd); peer && !peer->entry)
        gtk_window_set_keep_above(GTK_WINDOW(peer->window), topmost);
    });
  }
  void Activate(HWND hwnd) override {
    OnGtk([this, hwnd] {
      Peer* peer = FindPeer(hwnd);
      // Only a visible window is presented, so Activate never maps a hidden one.
      if (peer && !peer->entry && gtk_widget_get_visible(peer->window))
        gtk_window_present(GTK_WINDOW(peer->window));
    });
  }
  void Focus(HWND hwnd) override {
    OnGtk([this, hwnd] {
      Peer* peer = FindPeer(hwnd);
      if (!peer)
        return;
      if (gtk_widget_get_visible(peer->window))
        gtk_window_present(GTK_WINDOW(peer->window));
      if (peer->entry) {
        gtk_widget_grab_focus(peer->entry);
        // -1 puts the caret at the end of the text.
        gtk_editable_set_position(GTK_EDITABLE(peer->entry), -1);
      }
    });
  }
  void UpdateSurface(HWND hwnd, SurfaceCopy surface) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The copy kept under mu_ serves SavePng and SurfaceIsOpaque on any thread, while the
      // drawing happens later on the GTK thread.
      surfaces_[hwnd] = surface;
    }
    // A shared_ptr keeps the lambda copyable, as std::function requires, without copying the
    // pixels a second time.
    auto shared = std::make_shared<SurfaceCopy>(std::move(surface));
    OnGtk([this, hwnd, shared] {
      Peer* peer = FindPeer(hwnd);
      if (!peer || peer->entry)
        return;
      if (peer->surface)
        cairo_surface_destroy(peer->surface);
      // A new cairo surface is made at each update; its stride may be wider than width*4, so rows
      // are copied one at a time between flush and mark_dirty.
      peer->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shared->width, shared->height);
      cairo_surface_flush(peer->surface);
      unsigned char* data = cairo_image_surface_get_data(peer->surface);
      const int stride = cairo_image_surface_get_stride(peer->surface);
      for (int y = 0; y < shared->height; ++y) {
        std::memcpy(data + static_cast<std::size_t>(y) * stride,
                    &shared->pixels[static_cast<std::size_t>(y) * shared->width],
                    static_cast<std::size_t>(shared->width) * 4);
      }
      cairo_surface_mark_dirty(peer->surface);
      // The constant alpha is applied at draw time in OnDraw.
      peer->alpha = shared->alpha / 255.0;
      gtk_widget_queue_draw(peer->window);
    });
  }
  void SetRegion(HWND hwnd, const std::optional<Region>& region) override {
    OnGtk([this, hwnd, region] {
      Peer* peer = FindPeer(hwnd);
      if (!peer || peer->entry)
        return;
      if (!region) {
        // No region: both the visible and the input shape are cleared, so the whole rectangle
        // shows and takes clicks.
        gtk_widget_shape_combine_region(peer->window, nullptr);
        gtk_widget_input_shape_combine_region(peer->window, nullptr);
        return;
      }
      cairo_region_t* shape = cairo_region_create();
      for (const RECT& r : region->rects()) {
        cairo_rectangle_int_t rect{r.left, r.top, r.width(), r.height()};
        cairo_region_union_rectangle(shape, &rect);
      }
      gtk_widget_shape_combine_region(peer->window, shape);
      // The input shape follows the visible one, so clicks outside the region fall through to what
      // lies below.
      gtk_widget_input_shape_combine_region(peer->window, shape);
      cairo_region_destroy(shape);
      // A mapped window's new shape shows only once the server has it and the window repaints.
      if (GdkWindow* gdk_window = gtk_widget_get_window(peer->window)) {
        gdk_window_invalidate_rect(gdk_window, nullptr, TRUE);
        gdk_display_flush(gdk_window_get_display(gdk_window));
      }
    });
  }
  void SetCursor(HWND hwnd, int cursor_id) override {
    OnGtk([this, hwnd, cursor_id] {
      if (Peer* peer = FindPeer(hwnd)) {
        peer->cursor_id = cursor_id;
        ApplyCursor(peer);
      }
    });
  }
  void SetToolTip(HWND hwnd, const std::wstring& text) override {
    // Converted on the calling thread, so the lambda captures only UTF-8.
    const std::string utf8 = WideToUtf8(text);
    OnGtk([this, hwnd, utf8] {
      Peer* peer = FindPeer(hwnd);
      if (!peer)
        return;
      GtkWidget* widget = peer->entry ? peer->entry : peer->window;
      if (utf8.empty()) {
        // Empty text removes the tool tip rather than showing an empty one.
        gtk_widget_set_has_tooltip(widget, FALSE);
      } else {
        gtk_widget_set_tooltip_text(widget, utf8.c_str());
        // Makes a tool tip already under the pointer show the new text now.
        gtk_widget_trigger_tooltip_query(widget);
      }
    });
  }
  void SetTitle(HWND hwnd, const std::wstring& title) override {
    const std::string utf8 = WideToUtf8(title);
    OnGtk([this, hwnd, utf8] {
      if (Peer* peer = FindPeer(hwnd); peer && !peer->entry)
        gtk_window_set_title(GTK_WINDOW(peer->window), utf8.c_str());
    });
  }
  // This backend always reports an empty shown tool tip.
  std::wstring ShownToolTip(HWND) override { return {}; }
  // GTK wraps its tool tips at a width of its own theme; the value is kept for the record.
  void SetToolTipMaxWidth(HWND hwnd, int pixels) override {
    std::lock_guard<std::mutex> lock(mu_);
    tip_widths_[hwnd] = pixels;
  }
  int ShownToolTipMaxWidth(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = tip_widths_.find(hwnd);
    return it == tip_widths_.end() ? 0 : it->second;
  }
  void SetIcon(HWND hwnd, SurfaceCopy icon) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      icon_sizes_[hwnd] = SIZE{icon.width, icon.height};
    }
    auto shared = std::make_shared<SurfaceCopy>(std::move(icon));
    OnGtk([this, hwnd, shared] {
      Peer* peer = FindPeer(hwnd);
      if (!peer || peer->entry)
        return;
      // The surface wraps shared's pixels without copying them; the pixbuf gets its own copy, so
      // the surface is destroyed afterwards and shared may be freed when the lambda goes.
      cairo_surface_t* surface = cairo_image_surface_create_for_data(
          reinterpret_cast<unsigned char*>(shared->pixels.data()), CAIRO_FORMAT_ARGB32, shared->width,
          shared->height, shared->width * 4);
      if (GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, shared->width, shared->height)) {
        gtk_window_set_icon(GTK_WINDOW(peer->window), pixbuf);
        g_object_unref(pixbuf);
      }
      cairo_surface_destroy(surface);
    });
  }
  SIZE IconSize(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = icon_sizes_.find(hwnd);
    return it == icon_sizes_.end() ? SIZE{} : it->second;
  }
  bool SurfaceIsOpaque(HWND hwnd) override {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = surfaces_.find(hwnd);
    return it != surfaces_.end() && it->second.opaque;
  }
  void EditSetText(HWND hwnd, const std::wstring& text) override {
    const std::string utf8 = WideToUtf8(text);
    OnGtk([this, hwnd, utf8] {
      Peer* peer = FindPeer(hwnd);
      if (!peer || !peer->entry)
        return;
      // in_update brackets set_text so the insert-text and changed handlers return early.
      peer->in_update = true;
      gtk_entry_set_text(GTK_ENTRY(peer->entry), utf8.c_str());
      gtk_editable_set_position(GTK_EDITABLE(peer->entry), -1);
      peer->in_update = false;
    });
  }

  // Saves the pixels last handed to UpdateSurface, not what the screen shows, and works from any
  // thread.
  bool SavePng(HWND hwnd, const std::string& host_path) override {
    SurfaceCopy surface;
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto it = surfaces_.find(hwnd);
      if (it == surfaces_.end())
        return false;
      surface = it->second;
    }
    return WriteSurfacePng(surface, host_path);
  }

  std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& title) override {
    // Only the GTK thread can run the dialog; other threads get the same nothing as a cancel.
    if (std::this_thread::get_id() != gtk_thread_)
      return std::nullopt;
    Peer* owner_peer = FindPeer(owner);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        WideToUtf8(title).c_str(), owner_peer ? GTK_WINDOW(owner_peer->window) : nullptr,
        GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel", GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT,
        nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Open on the user's home folder rather than on the recently used files, which are no folders.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
    struct Answer {
      gint response = GTK_RESPONSE_NONE;
      bool done = false;
    } answer;
    // Every response, Cancel and closing included, sets done and quits the topmost modal layer so
    // the loop below checks again.
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                       auto* a = static_cast<Answer*>(data);
                       a->response = response;
                       a->done = true;
                       if (ModalLayer* layer = TopLayer())
                         layer->Quit();
                     }),
                     &answer);
    gtk_widget_show_all(dialog);
    // A modal layer instead of gtk_dialog_run: the thread's tasks keep running while it is open.
    while (!answer.done)
      RunModalLayer();
    std::optional<std::wstring> chosen;
    if (answer.response == GTK_RESPONSE_ACCEPT) {
      if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
        std::wstring windows_path = HostToWindowsPath(file);
        // A host path with no Windows form counts as no choice.
        if (!windows_path.empty())
          chosen = std::move(windows_path);
        g_free(file);
      }
    }
    // Destroyed only after the file name has been read from it.
    gtk_widget_destroy(dialog);
    return chosen;
  }

  RECT WorkArea() override {
    std::lock_guard<std::mutex> lock(mu_);
    return work_area_;
  }
  POINT CursorPos() override {
    std::lock_guard<std::mutex> lock(mu_);
    return pointer_;
  }

 private:
  template <class F>
  void OnGtk(F f) {
    // On the GTK thread the call runs at once; from another thread the callable is copied to the
    // heap, handed to the default main context, and freed by the destroy notify, so the caller
    // returns before the change is made.
    if (std::this_thread::get_id() == gtk_thread_) {
      f();
      return;
    }
    auto* call = new std::function<void()>(std::move(f));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        call, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  static gboolean OnWaitTimeout(gpointer data) {
    *static_cast<guint*>(data) = 0;  // fired: nothing to remove afterwards
    return G_SOURCE_REMOVE;
  }

  // peers_ has no lock, so this may be called only on the GTK thread.
  Peer* FindPeer(HWND hwnd) {
    auto it = peers_.find(hwnd);
    return it == peers_.end() ? nullptr : it->second;
  }

  void RefreshWorkArea() {
    GdkDisplay* display = gdk_display_get_default();
    // Takes the primary monitor, else the first one; with neither, work_area_ keeps its initial
    // value. It is read once, at construction.
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display)
      monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
      return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    std::lock_guard<std::mutex> lock(mu_);
    work_area_ = RECT{area.x, area.y, area.x + area.width, area.y + area.height};
  }

  void ApplyCursor(Peer* peer) {
    GtkWidget* widget = peer->entry ? peer->entry : peer->window;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window)
      return;
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), CursorName(peer->cursor_id));
    // GDK keeps its own reference to the cursor, so ours is released here.
    gdk_window_set_cursor(window, cursor);
    if (cursor)
      g_object_unref(cursor);
  }

  void DoCreatePeer(const PeerInit& init) {
    auto* peer = new Peer();
    peer->hwnd = init.hwnd;
    // An edit needs its parent's peer; without one the edit gets no peer, and later calls for it
    // find nothing and return.
    if (init.is_edit && init.parent) {
      Peer* parent = FindPeer(init.parent);
      if (!parent) {
        delete peer;
        return;
      }
      peer->window = parent->window;
      peer->entry = gtk_entry_new();
      gtk_entry_set_has_frame(GTK_ENTRY(peer->entry), FALSE);
      // One character of natural width, so the entry does not grow beyond the size it is given.
      gtk_entry_set_width_chars(GTK_ENTRY(peer->entry), 1);
      // The CSS at application priority overrides the theme's look for the entry.
      gtk_style_context_add_provider(gtk_widget_get_style_context(peer->entry), GTK_STYLE_PROVIDER(css_),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      gtk_widget_set_size_request(peer->entry, std::max(init.rect.width(), 1),
                                  std::max(init.rect.height(), 1));
      gtk_fixed_put(GTK_FIXED(parent->fixed), peer->entry, init.rect.left, init.rect.top);
      // Typed text, special keys, text changes and focus loss of the entry are routed to the
      // edit's window procedure.
      g_signal_connect(peer->entry, "insert-text", G_CALLBACK(&GtkBackend::OnInsertText), peer);
      g_signal_connect(peer->entry, "key-press-event", G_CALLBACK(&GtkBackend::OnEntryKeyPress), peer);
      g_signal_connect(peer->entry, "changed", G_CALLBACK(&GtkBackend::OnEntryChanged), peer);
      g_signal_connect(peer->entry, "focus-out-event", G_CALLBACK(&GtkBackend::OnEntryFocusOut), peer);
      peers_[init.hwnd] = peer;
      return;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    peer->window = window;
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_title(GTK_WINDOW(window), WideToUtf8(init.title).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    // App-paintable with an RGBA visual, so OnDraw's transparent pixels stay transparent; when the
    // screen has no RGBA visual the default one is kept.
    gtk_widget_set_app_paintable(window, TRUE);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
      gtk_widget_set_visual(window, rgba);
    }
    if (init.owner) {
      // Made transient only for a top-level owner; an edit cannot own a window.
      if (Peer* owner = FindPeer(init.owner); owner && !owner->entry) {
        gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner->window));
      }
    }
    gtk_window_set_keep_above(GTK_WINDOW(window), init.topmost);
    peer->fixed = gtk_fixed_new();
    gtk_widget_set_size_request(peer->fixed, std::max(init.rect.width(), 1), std::max(init.rect.height(), 1));
    gtk_container_add(GTK_CONTAINER(window), peer->fixed);
    gtk_window_set_default_size(GTK_WINDOW(window), std::max(init.rect.width(), 1),
                                std::max(init.rect.height(), 1));
    gtk_window_move(GTK_WINDOW(window), init.rect.left, init.rect.top);
    // Recorded together with the initial move so the first configure is matched, not reported
    // back.
    peer->requested = init.rect;
    // The masks make GDK deliver the events that the handlers below route as window messages.
    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                      GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK |
                                      GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(window, "draw", G_CALLBACK(&GtkBackend::OnDraw), peer);
    g_signal_connect(window, "button-press-event", G_CALLBACK(&GtkBackend::OnButtonPress), peer);
    g_signal_connect(window, "button-release-event", G_CALLBACK(&GtkBackend::OnButtonRelease), peer);
    g_signal_connect(window, "motion-notify-event", G_CALLBACK(&GtkBackend::OnMotion), peer);
    g_signal_connect(window, "leave-notify-event", G_CALLBACK(&GtkBackend::OnLeave), peer);
    g_signal_connect(window, "scroll-event", G_CALLBACK(&GtkBackend::OnScroll), peer);
    g_signal_connect(window, "key-press-event", G_CALLBACK(&GtkBackend::OnKeyPress), peer);
    g_signal_connect(window, "key-release-event", G_CALLBACK(&GtkBackend::OnKeyRelease), peer);
    g_signal_connect(window, "configure-event", G_CALLBACK(&GtkBackend::OnConfigure), peer);
    g_signal_connect(window, "delete-event", G_CALLBACK(&GtkBackend::OnDelete), peer);
    g_signal_connect(window, "window-state-event", G_CALLBACK(&GtkBackend::OnWindowState), peer);
    g_signal_connect(window, "focus-in-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       RouteActivationChanged(static_cast<Peer*>(data)->hwnd, true);
                       return FALSE;
                     }),
                     peer);
    g_signal_connect(window, "focus-out-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       RouteActivationChanged(static_cast<Peer*>(data)->hwnd, false);
                       return FALSE;
                     }),
                     peer);
    // The GdkWindow exists only after realize, so the cursor is applied at that point.
    g_signal_connect(
        window, "realize",
        G_CALLBACK(+[](GtkWidget*, gpointer data) { Self().ApplyCursor(static_cast<Peer*>(data)); }), peer);
    peers_[init.hwnd] = peer;
  }

  // An unchecked cast: the static handlers are connected only by GtkBackend, which is the window
  // manager's backend then.
  static GtkBackend& Self() { return static_cast<GtkBackend&>(WindowManager::Get().backend()); }

  void NotePointer(double x_root, double y_root) {
    std::lock_guard<std::mutex> lock(mu_);
    // Rounds the fractional root coordinates to whole pixels.
    pointer_ = POINT{static_cast<int>(std::lround(x_root)), static_cast<int>(std::lround(y_root))};
  }

  // Events that arrive on the top-level's own GDK window carry client coordinates.
  static bool IsOwnWindow(Peer* peer, GdkWindow* event_window) {
    // Events that come from a child GdkWindow (the entry) have coordinates relative to that child,
    // so the handlers pass them on.
    return event_window == gtk_widget_get_window(peer->window);
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    cairo_save(cr);
    // SOURCE replaces the pixels instead of blending: the window is cleared to transparent, then
    // the surface is painted at the constant alpha.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (peer->surface) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      cairo_paint(cr);
      cairo_set_source_surface(cr, peer->surface, 0, 0);
      cairo_paint_with_alpha(cr, peer->alpha);
    } else {
      // A window that nobody composes (the edit's pop-up): the pop-up's dark fill.
      cairo_set_source_rgb(cr, 0x28 / 255.0, 0x27 / 255.0, 0x2B / 255.0);
      cairo_paint(cr);
    }
    cairo_restore(cr);
    return FALSE;  // children (an edit) draw over it
  }

  static gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    // The pointer is noted before the window check, so CursorPos follows it over the entry too.
    Self().NotePointer(event->x_root, event->y_root);
    if (!IsOwnWindow(peer, event->window))
      return FALSE;
    // Buttons other than left and right are swallowed.
    if (event->button != 1 && event->button != 3)
      return TRUE;
    const POINT client{static_cast<int>(event->x), static_cast<int>(event->y)};
    const MouseButton button = event->button == 1 ? MouseButton::kLeft : MouseButton::kRight;
    const bool double_click = event->type == GDK_2BUTTON_PRESS;
    // Triple presses are not routed.
    if (event->type == GDK_3BUTTON_PRESS)
      return TRUE;
    const PressResult result = RouteMouseDown(peer->hwnd, client, button, double_click);
    // A press on the caption hands the move to the window manager; a double-click there does not
    // start a drag.
    if (result == PressResult::kCaption && !double_click) {
      gtk_window_begin_move_drag(GTK_WINDOW(widget), static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                                 event->time);
    }
    return TRUE;
  }

  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    Self().NotePointer(event->x_root, event->y_root);
    if (!IsOwnWindow(peer, event->window))
      return FALSE;
    if (event->button != 1 && event->button != 3)
      return TRUE;
    RouteMouseUp(peer->hwnd, POINT{static_cast<int>(event->x), static_cast<int>(event->y)},
                 event->button == 1 ? MouseButton::kLeft : MouseButton::kRight);
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    Self().NotePointer(event->x_root, event->y_root);
    if (!IsOwnWindow(peer, event->window))
      return FALSE;
    RouteMouseMove(peer->hwnd, POINT{static_cast<int>(event->x), static_cast<int>(event->y)});
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    // Crossing into a child of the window (the edit) is not leaving it.
    if (!IsOwnWindow(peer, event->window) || event->detail == GDK_NOTIFY_INFERIOR)
      return FALSE;
    RouteMouseLeave(peer->hwnd);
    return FALSE;
  }

  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
      delta = WHEEL_DELTA;
    if (event->direction == GDK_SCROLL_DOWN)
      delta = -WHEEL_DELTA;
    if (event->direction == GDK_SCROLL_SMOOTH)
      delta = static_cast<int>(std::lround(-event->delta_y * WHEEL_DELTA));
    if (delta == 0)
      return TRUE;
    // Root coordinates are converted with ScreenToClient, so a scroll over the entry still lands
    // in the top-level's client area.
    POINT client{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
    ScreenToClient(peer->hwnd, &client);
    RouteWheel(peer->hwnd, client, delta);
    return TRUE;
  }

  // Keys for an edit with the focus go to the edit, not to the window procedure.
  static bool EditHasFocus(GtkWidget* widget) {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    return focus && GTK_IS_ENTRY(focus);
  }

  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    // FALSE lets GTK deliver the key to the focused entry.
    if (EditHasFocus(widget))
      return FALSE;
    const UINT vk = VirtualKeyFor(event->keyval);
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    // A key with neither a virtual key nor a character is swallowed without a message.
    if (vk || CharFor(event->keyval))
      RouteKey(peer->hwnd, vk, true, CharFor(event->keyval), alt);
    return TRUE;
  }

  static gboolean OnKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    if (EditHasFocus(widget))
      return FALSE;
    const UINT vk = VirtualKeyFor(event->keyval);
    // Releases are routed only for keys with a virtual key, and carry no character.
    if (vk)
      RouteKey(peer->hwnd, vk, false, 0, (event->state & GDK_MOD1_MASK) != 0);
    return TRUE;
  }

  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    const RECT rect{event->x, event->y, event->x + event->width, event->y + event->height};
    // While a request is pending nothing is routed; its own configure only clears it, since the
    // window manager already holds that rectangle, and later configures from outside are reported.
    if (peer->requested) {
      // Configures that precede the one for our own request only repeat older states.
      if (rect != *peer->requested)
        return FALSE;
      peer->requested.reset();
      return FALSE;
    }
    RouteBoundsChanged(peer->hwnd, rect);
    return FALSE;
  }

  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
      // Only a change of the iconified bit is reported.
      RouteMinimizedChanged(static_cast<Peer*>(data)->hwnd,
                            (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    }
    return FALSE;
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    RouteCloseRequest(static_cast<Peer*>(data)->hwnd);
    return TRUE;  // the window procedure decides
  }

  // Every character reaches the edit's window procedure before it is inserted; the procedure (the
  // edit's own, at the end of any subclass chain) inserts it.
  static void OnInsertText(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    if (peer->in_update)
      return;
    // GTK's own insertion never runs; text enters the entry only through the edit procedure's
    // WM_CHAR handling.
    g_signal_stop_emission_by_name(editable, "insert-text");
    const std::wstring chars =
        Utf8ToWide(std::string(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length)));
    const HWND hwnd = peer->hwnd;
    for (wchar_t ch : chars) {
      // A WM_CHAR handler may destroy the edit; the remaining characters are then dropped.
      if (!IsWindow(hwnd))
        break;
      SendMessage(hwnd, WM_CHAR, ch, 1);
    }
    // The edit appends what it takes; the caret follows the text's end.
    if (IsWindow(hwnd))
      *position = gtk_entry_get_text_length(GTK_ENTRY(editable));
  }

  static gboolean OnEntryKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    const wchar_t ch = CharFor(event->keyval);
    // Only Enter, Tab, Backspace and Escape become WM_KEYDOWN plus WM_CHAR; other keys take GTK's
    // default path to insert-text.
    if (ch != L'\r' && ch != L'\t' && ch != L'\b' && ch != 0x1B)
      return FALSE;  // typing: insert-text
    const HWND hwnd = peer->hwnd;
    SendMessage(hwnd, WM_KEYDOWN, VirtualKeyFor(event->keyval), 1);
    if (IsWindow(hwnd))
      SendMessage(hwnd, WM_CHAR, ch, 1);
    // TRUE stops GTK's own handling of these keys, so the procedure alone decides what Backspace
    // and the rest do.
    return TRUE;
  }

  static void OnEntryChanged(GtkEditable* editable, gpointer data) {
    auto* peer = static_cast<Peer*>(data);
    if (peer->in_update)
      return;
    // Changes that are not typed characters (Delete, cut): the window text follows the entry.
    auto record = WindowManager::Get().Find(peer->hwnd);
    if (!record)
      return;
    gchar* text = gtk_editable_get_chars(editable, 0, -1);
    // The window manager's lock is held while the record's text is written.
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    record->text = Utf8ToWide(text ? text : "");
    g_free(text);
  }

  static gboolean OnEntryFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
    RouteFocusLost(static_cast<Peer*>(data)->hwnd);
    return FALSE;
  }

  const std::thread::id gtk_thread_;
  GtkCssProvider* css_ = nullptr;
  // Owns each Peer; touched only on the GTK thread, without a lock.
  std::map<HWND, Peer*> peers_;  // GTK thread only

  std::mutex mu_;  // guards the members below, read from any thread
  std::map<HWND, SurfaceCopy> surfaces_;
  std::map<HWND, int> tip_widths_;
  std::map<HWND, SIZE> icon_sizes_;
  // The work area used when no monitor can be read.
  RECT work_area_{0, 0, 1280, 1024};
  // Updated by the pointer events of every top-level.
  POINT pointer_;
};

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::CreateGtk() {
  // Without a display GTK cannot start, and the caller gets null.
  if (!gtk_init_check(nullptr, nullptr))
    return nullptr;
  return std::make_unique<GtkBackend>();
}

}  // namespace platform::internal
