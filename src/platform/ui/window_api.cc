/*
 * Emulates the Win32 window calls the installer uses, on top of an internal window manager,
 * per-thread message queues and a backend. Each HWND maps to a shared WindowRecord whose changing
 * fields are read and written under the manager's mutex. Messages are sent and backend calls are
 * made outside that lock, so window procedures can call back into these functions. SendMessage
 * runs the procedure directly on the owning thread and otherwise goes through the owner's queue,
 * while posts, timers and paint requests queue messages for GetMessage and DispatchMessage.
 * Records marked remote stand for message-only windows of other processes and are answered by
 * querying or posting to that process.
 */
#include "platform/ui/window_api.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/ui/internal/edit_window.h"
#include "platform/ui/internal/instance_directory.h"
#include "platform/ui/internal/message_queue.h"
#include "platform/ui/internal/window_backend.h"
#include "platform/ui/internal/window_manager.h"

namespace platform {

using internal::MessageQueue;
using internal::WindowManager;
using internal::WindowRecord;

namespace {

// Keyboard focus is kept per thread: each thread sees only the focus it set itself with SetFocus.
thread_local HWND g_focus = nullptr;
// Ids for thread timers (SetTimer with no window) count up from this start, so each call gets a
// new id.
std::atomic<UINT_PTR> g_next_thread_timer{0x7F000000};

std::shared_ptr<WindowRecord> Find(HWND hwnd) {
  return WindowManager::Get().Find(hwnd);
}

bool OnOwnerThread(const WindowRecord& record) {
  return record.thread == std::this_thread::get_id();
}

// Returns null for windows without a peer, so callers skip backend calls for children and
// message-only windows.
internal::WindowBackend* BackendFor(const WindowRecord& record) {
  if (!record.has_peer)
    return nullptr;
  return &WindowManager::Get().backend();
}

// Reads a record field under the manager's lock.
template <class F>
auto Read(const std::shared_ptr<WindowRecord>& record, F f) {
  // The lock is held only while f runs. Callers return copies, so nothing is used after the lock
  // is released.
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  return f(*record);
}

MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The pointer position is filled in by the input path; other posts leave it at the origin.
  return MSG{hwnd, msg, wparam, lparam, internal::MessageTime(), {}};
}

bool IsEditClass(const WindowRecord& record) {
  // An edit is recognised by its class procedure being EditWindowProc, not by its class name.
  return record.window_class && record.window_class->proc == &internal::EditWindowProc;
}

// A window of another process found by FindWindowEx: its current state, asked of its process.
std::optional<internal::RemoteWindowInfo> QueryRemote(const std::shared_ptr<WindowRecord>& record) {
  // Address and handle are copied under the lock, and the query to the other process then runs
  // without holding it.
  auto [address, handle] =
      Read(record, [](WindowRecord& r) { return std::pair(r.remote_address, r.remote_handle); });
  return internal::QueryRemoteWindow(address, handle);
}

}  // namespace

bool RegisterClassEx(const WNDCLASSEXW& wc) {
  return WindowManager::Get().RegisterClass(wc);
}

bool UnregisterClass(std::wstring_view class_name) {
  return WindowManager::Get().UnregisterClass(class_name);
}

HWND CreateWindowEx(DWORD ex_style,
                    std::wstring_view class_name,
                    std::wstring_view title,
                    DWORD style,
                    int x,
                    int y,
                    int width,
                    int height,
                    HWND parent,
                    void* param) {
  WindowManager& manager = WindowManager::Get();
  auto window_class = manager.FindClass(class_name);
  if (!window_class)
    return nullptr;

  auto record = std::make_shared<WindowRecord>();
  record->window_class = window_class;
  record->proc = window_class->proc;
  record->text = std::wstring(title);
  // WS_VISIBLE is stripped so the record starts hidden. A visible style is honoured only at the
  // end by ShowWindow, after the creation messages.
  record->style = style & ~WS_VISIBLE;
  record->ex_style = ex_style;
  record->thread = std::this_thread::get_id();
  record->queue = MessageQueue::ForCurrentThread();
  // Negative sizes clamp to zero. For example, x=10 with width=-5 gives left=right=10.
  record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  record->enabled = !(style & WS_DISABLED);
  record->topmost = (ex_style & WS_EX_TOPMOST) != 0;
  // HWND_MESSAGE makes a message-only window. Any other parent must be a local window, and
  // WS_CHILD decides whether it becomes the parent or the owner.
  if (parent == HWND_MESSAGE) {
    record->message_only = true;
  } else if (parent) {
    auto parent_record = Find(parent);
    if (!parent_record || parent_record->remote)
      return nullptr;
    if (style & WS_CHILD) {
      record->parent = parent;
    } else {
      record->owner = parent;
    }
  } else if (style & WS_CHILD) {
    return nullptr;  // a child needs a parent
  }
  const bool is_edit = IsEditClass(*record);
  // Visible windows get a peer in the backend: top-level windows, and edits (a native text entry).
  record->has_peer = !record->message_only && (!record->parent || is_edit);
  // The record is registered before the peer and the creation messages, so SendMessage can find
  // the handle during WM_NCCREATE and WM_CREATE.
  const HWND hwnd = manager.Add(record);

  if (record->has_peer) {
    internal::PeerInit init;
    init.hwnd = hwnd;
    init.parent = record->parent;
    init.owner = record->owner;
    init.rect = record->rect;
    init.is_edit = is_edit;
    init.topmost = record->topmost;
    init.title = record->text;
    manager.backend().CreatePeer(init);
  }
  if (record->message_only)
    internal::EnsureInstanceServer();

  // The name and title are copied into owned strings because string_view need not be
  // null-terminated, and CREATESTRUCTW holds C strings.
  const std::wstring class_copy(class_name);
  const std::wstring title_copy(title);
  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hwndParent = parent == HWND_MESSAGE ? nullptr : parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = style;
  cs.dwExStyle = ex_style;
  cs.lpszName = title_copy.c_str();
  cs.lpszClass = class_copy.c_str();
  // WM_NCCREATE returning 0, or WM_CREATE returning -1, aborts creation. The half-made window is
  // destroyed, so its procedure still sees WM_DESTROY and the caller gets null.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd))
    return nullptr;  // destroyed by its own creation handler
  // As on Windows, a new window learns its size and place before it is first shown: layouts anchor
  // to the right and bottom edges and regions are set from these two messages.
  if (!record->message_only) {
    // Each send may let the procedure destroy the window, so the handle is checked after each one.
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(std::max(width, 0), std::max(height, 0)));
    if (!IsWindow(hwnd))
      return nullptr;
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (!IsWindow(hwnd))
      return nullptr;
  }
  // The window is shown only now, after it has its size and position.
  if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

bool DestroyWindow(HWND hwnd) {
  auto record = Find(hwnd);
  // Only the owning thread may destroy a local window. Remote handles are never destroyed here.
  if (!record || record->remote || !OnOwnerThread(*record))
    return false;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // The flag is set under the lock. A second call, from a handler or from the recursive walk
    // below, then returns false instead of sending the destroy messages twice.
    if (record->destroying)
      return false;
    record->destroying = true;
  }
  // Owned windows and children go first, as they would on Windows.
  for (const auto& other : WindowManager::Get().Snapshot()) {
    // The recursion reaches grandchildren before their parents. A window already being destroyed
    // returns false and is passed over.
    if (Read(other, [&](WindowRecord& r) { return r.owner == hwnd || r.parent == hwnd; })) {
      DestroyWindow(other->hwnd);
    }
  }
  // The peer is hidden before the procedure hears WM_DESTROY, and is destroyed only after
  // WM_NCDESTROY.
  if (BackendFor(*record))
    WindowManager::Get().backend().Show(hwnd, false, false);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  if (g_focus == hwnd)
    g_focus = nullptr;
  record->queue->ForgetWindow(hwnd);
  if (BackendFor(*record))
    WindowManager::Get().backend().DestroyPeer(hwnd);
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // alive is cleared under the lock, so anyone still holding the shared record can tell the
    // window is gone.
    record->alive = false;
  }
  WindowManager::Get().Remove(hwnd);
  return true;
}

bool IsWindow(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record)
    return false;
  // A remote window counts as existing only while its process still answers the query.
  if (record->remote)
    return QueryRemote(record).has_value();
  return true;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE:
      // Returning 1 lets creation continue; CreateWindowEx treats 0 as failure.
      return 1;
    case WM_NCHITTEST:
      // Every point counts as client area by default. A window must answer WM_NCHITTEST itself to
      // return HTCAPTION and be dragged.
      return HTCLIENT;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before matching, as Win32 requires.
      switch (wparam & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 is posted rather than sent, so the close runs after the current key message has
      // been handled.
      if (wparam == VK_F4)
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SETTEXT:
      // A null text pointer sets the empty string.
      return SetWindowText(hwnd, lparam ? reinterpret_cast<const wchar_t*>(lparam) : L"") ? 1 : 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(GetWindowText(hwnd).size());
    // Copies at most wparam-1 characters and always terminates the buffer. For example, a buffer
    // of 5 with the text "Hello!" receives "Hell" and the call returns 4.
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<wchar_t*>(lparam);
      if (!buffer || wparam == 0)
        return 0;
      const std::wstring text = GetWindowText(hwnd);
      const std::size_t n = std::min<std::size_t>(text.size(), wparam - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A null procedure gives 0.
  return proc ? proc(hwnd, msg, wparam, lparam) : 0;
}

// Searches local top-level or message-only windows. The class matches case-insensitively and the
// title exactly; an empty class or title matches anything.
HWND FindWindowEx(HWND parent, HWND after, std::wstring_view class_name, std::wstring_view title) {
  const bool message_only = parent == HWND_MESSAGE;
  if (parent && !message_only)
    return nullptr;  // child searches are not needed by the installer
  const std::wstring wanted_class = internal::UpperCase(class_name);
  bool passed_after = after == nullptr;
  for (const auto& record : WindowManager::Get().Snapshot()) {
    const bool match = Read(record, [&](WindowRecord& r) {
      return !r.remote && r.message_only == message_only && !r.parent &&
             (class_name.empty() || internal::UpperCase(r.window_class->name) == wanted_class) &&
             (title.empty() || r.text == title);
    });
    // When after is given, every window up to and including it is skipped. The match is computed
    // for each window but only used once after has been passed.
    if (!passed_after) {
      passed_after = record->hwnd == after;
      continue;
    }
    if (match)
      return record->hwnd;
  }
  // Only a first search (no after) for message-only windows falls back to asking other processes.
  if (!message_only || after)
    return nullptr;
  // Not here: ask the other processes of this machine.
  auto info = internal::FindRemoteMessageWindow(class_name, title);
  if (!info)
    return nullptr;
  // A remote window found this way gets a local record with its own class record. The returned
  // HWND then works with the calls here that accept remote records.
  auto record = std::make_shared<WindowRecord>();
  record->remote = true;
  record->message_only = true;
  record->remote_pid = info->pid;
  record->remote_handle = info->handle;
  record->remote_address = info->address;
  record->text = info->title;
  record->user_data = info->user_data;
  auto remote_class = std::make_shared<internal::WindowClassRecord>();
  remote_class->name = info->class_name;
  record->window_class = remote_class;
  // Remote records have no owning thread, so OnOwnerThread is false for them from every thread.
  record->thread = std::thread::id();
  return WindowManager::Get().Add(record);
}

UINT RegisterWindowMessage(std::wstring_view name) {
  return WindowManager::Get().RegisterMessage(name);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A null hwnd posts a thread message to the caller's own queue.
  if (!hwnd)
    return MessageQueue::ForCurrentThread()->Post(MakeMsg(nullptr, msg, wparam, lparam));
  auto record = Find(hwnd);
  if (!record)
    return false;
  if (record->remote) {
    auto [address, handle] =
        Read(record, [](WindowRecord& r) { return std::pair(r.remote_address, r.remote_handle); });
    return internal::PostRemoteMessage(address, handle, msg, wparam, lparam);
  }
  return record->queue->Post(MakeMsg(hwnd, msg, wparam, lparam));
}

bool PostThreadMessage(std::thread::id thread, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto queue = MessageQueue::ForThread(thread);
  // Fails when the target thread has no queue.
  return queue && queue->Post(MakeMsg(nullptr, msg, wparam, lparam));
}

void PostQuitMessage(int exit_code) {
  MessageQueue::ForCurrentThread()->PostQuit(exit_code);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto record = Find(hwnd);
  // Unknown handles and remote windows get 0, and nothing is delivered.
  if (!record || record->remote)
    return 0;
  MSG m{hwnd, msg, wparam, lparam, internal::MessageTime(), {}};
  // On the owner thread the procedure runs at once. From another thread the call goes through the
  // owner's queue with SendFromOtherThread.
  if (OnOwnerThread(*record))
    return WindowManager::Get().CallProcedure(m);
  return record->queue->SendFromOtherThread(m);
}

bool PeekMessage(MSG* msg, HWND filter_hwnd, UINT min, UINT max, UINT remove) {
  if (!msg)
    return false;
  return MessageQueue::ForCurrentThread()->Peek(msg, filter_hwnd, min, max, (remove & PM_REMOVE) != 0);
}

// Blocks until a matching message is removed. It returns 0 for WM_QUIT, and -1 only for a null
// msg.
int GetMessage(MSG* msg, HWND filter_hwnd, UINT min, UINT max) {
  if (!msg)
    return -1;
  auto queue = MessageQueue::ForCurrentThread();
  while (!queue->Peek(msg, filter_hwnd, min, max, true))
    queue->Wait(-1);
  return msg->message == WM_QUIT ? 0 : 1;
}

// Always returns false; no WM_CHAR is produced here.
bool TranslateMessage(const MSG*) {
  return false;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd)
    return 0;
  auto record = Find(msg->hwnd);
  // Thread messages and messages for windows of another thread are not dispatched, and the call
  // gives 0.
  if (!record || record->remote || !OnOwnerThread(*record))
    return 0;
  return WindowManager::Get().CallProcedure(*msg);
}

void WaitMessage() {
  MessageQueue::ForCurrentThread()->Wait(-1);
}

bool MsgWaitForInput(int timeout_ms) {
  return MessageQueue::ForCurrentThread()->Wait(timeout_ms);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
  // A thread timer ignores id and takes a fresh one from the counter, on the caller's queue.
  if (!hwnd) {
    const UINT_PTR thread_id = g_next_thread_timer.fetch_add(1);
    MessageQueue::ForCurrentThread()->SetTimer(nullptr, thread_id, elapse_ms);
    return thread_id;
  }
  auto record = Find(hwnd);
  if (!record || record->remote)
    return 0;
  record->queue->SetTimer(hwnd, id, elapse_ms);
  // A window timer keeps the caller's id, and the call returns it, or 1 when id is 0.
  return id == 0 ? 1 : id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  if (!hwnd)
    return MessageQueue::ForCurrentThread()->KillTimer(nullptr, id);
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  return record->queue->KillTimer(hwnd, id);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return 0;
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  LONG_PTR old = 0;
  // Returns the previous value. A zero GWLP_WNDPROC keeps the current procedure but still returns
  // it. Unknown indexes change nothing and return 0.
  switch (index) {
    case GWLP_USERDATA:
      old = record->user_data;
      record->user_data = value;
      break;
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(record->proc);
      if (value)
        record->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE:
      old = record->style;
      record->style = static_cast<DWORD>(value);
      break;
    case GWL_EXSTYLE:
      old = record->ex_style;
      record->ex_style = static_cast<DWORD>(value);
      break;
    default:
      break;
  }
  return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  auto record = Find(hwnd);
  if (!record)
    return 0;
  if (record->remote) {
    // For remote windows only GWLP_USERDATA is answered, and it is read fresh from the other
    // process.
    if (index != GWLP_USERDATA)
      return 0;
    auto info = QueryRemote(record);
    return info ? info->user_data : 0;
  }
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  switch (index) {
    case GWLP_USERDATA:
      return record->user_data;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->proc);
    case GWL_STYLE:
      // Visibility, disabled and minimized state are kept in their own fields and merged into the
      // style here.
      return record->style | (record->visible ? WS_VISIBLE : 0) | (record->enabled ? 0 : WS_DISABLED) |
             (record->minimized ? WS_MINIMIZE : 0);
    case GWL_EXSTYLE:
      return record->ex_style | (record->topmost ? WS_EX_TOPMOST : 0);
    default:
      return 0;
  }
}

bool SetWindowText(HWND hwnd, std::wstring_view text) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  bool edit;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    record->text = std::wstring(text);
    edit = IsEditClass(*record);
  }
  // The record keeps the text for every window. Only peers show it: as the content of an edit, or
  // as the title of a top-level window.
  if (BackendFor(*record)) {
    if (edit) {
      WindowManager::Get().backend().EditSetText(hwnd, std::wstring(text));
    } else if (!record->parent) {
      WindowManager::Get().backend().SetTitle(hwnd, std::wstring(text));
    }
  }
  return true;
}

std::wstring GetWindowText(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record)
    return {};
  if (record->remote) {
    // A remote title is asked of the other process each time; it is empty when the process does
    // not answer.
    auto info = QueryRemote(record);
    return info ? info->title : std::wstring();
  }
  return Read(record, [](WindowRecord& r) { return r.text; });
}

std::wstring GetClassName(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record)
    return {};
  return Read(record, [](WindowRecord& r) { return r.window_class->name; });
}

HWND GetWindow(HWND hwnd, UINT relation) {
  auto record = Find(hwnd);
  // Only GW_OWNER is answered; any other relation gives null.
  if (!record || relation != GW_OWNER)
    return nullptr;
  return Read(record, [](WindowRecord& r) { return r.owner; });
}

HWND GetParent(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record)
    return nullptr;
  // A child gives its parent, and any other window gives its owner.
  return Read(record, [](WindowRecord& r) { return r.parent ? r.parent : r.owner; });
}

std::thread::id GetWindowThreadId(HWND hwnd) {
  auto record = Find(hwnd);
  return record ? record->thread : std::thread::id();
}

bool EnableWindow(HWND hwnd, bool enable) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  bool was_disabled;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    was_disabled = !record->enabled;
    record->enabled = enable;
  }
  // WM_ENABLE goes out only on a real change. For example, disabling an enabled window gives
  // was_disabled=false, which equals enable=false, so WM_ENABLE(0) is sent. The return value is
  // the previous disabled state.
  if (was_disabled == enable)
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return was_disabled;
}

bool IsWindowEnabled(HWND hwnd) {
  auto record = Find(hwnd);
  return record && Read(record, [](WindowRecord& r) { return r.enabled; });
}

bool ShowWindow(HWND hwnd, int command) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  bool was_visible, was_minimized, message_only;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    was_visible = record->visible;
    was_minimized = record->minimized;
    message_only = record->message_only;
  }
  // Message-only windows cannot be shown.
  if (message_only)
    return false;
  internal::WindowBackend* backend = BackendFor(*record);
  bool visible = true;
  bool minimized = was_minimized;
  bool activate = false;
  // Minimize commands leave the window visible but minimized. SW_SHOWNA shows without activating,
  // and SW_SHOWNORMAL and SW_RESTORE also restore and activate. Unknown commands change nothing.
  switch (command) {
    case SW_HIDE:
      visible = false;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      minimized = false;
      activate = true;
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNA:
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      minimized = true;
      break;
    default:
      return was_visible;
  }
  // WM_SHOWWINDOW is sent before the record changes, so the procedure still sees the old state.
  if (visible != was_visible)
    SendMessage(hwnd, WM_SHOWWINDOW, visible ? 1 : 0, 0);
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    record->visible = visible;
    record->minimized = minimized;
  }
  if (backend) {
    if (minimized != was_minimized)
      backend->SetMinimized(hwnd, minimized);
    // A minimized peer is never activated.
    backend->Show(hwnd, visible, activate && !minimized);
  }
  // Minimizing sends SIZE_MINIMIZED with 0 x 0. Restoring sends SIZE_RESTORED with the stored
  // rect's size, so layouts rebuild.
  if (minimized != was_minimized) {
    const RECT rect = Read(record, [](WindowRecord& r) { return r.rect; });
    SendMessage(hwnd, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                minimized ? 0 : MAKELPARAM(rect.width(), rect.height()));
  }
  // Only visible, activated top-level windows become the foreground window.
  if (visible && activate && !minimized && !record->parent)
    SetForegroundWindow(hwnd);
  return was_visible;
}

bool IsWindowVisible(HWND hwnd) {
  auto record = Find(hwnd);
  return record && Read(record, [](WindowRecord& r) { return r.visible; });
}

bool IsIconic(HWND hwnd) {
  auto record = Find(hwnd);
  return record && Read(record, [](WindowRecord& r) { return r.minimized; });
}

bool SetForegroundWindow(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record || record->remote || record->message_only)
    return false;
  const HWND old = WindowManager::Get().foreground();
  // WM_ACTIVATE is posted, so it arrives later. The old window hears WA_INACTIVE only if it still
  // exists. The peer is asked to activate even when the foreground window is unchanged.
  if (old != hwnd) {
    WindowManager::Get().set_foreground(hwnd);
    if (old && IsWindow(old))
      PostMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    PostMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  if (internal::WindowBackend* backend = BackendFor(*record))
    backend->Activate(hwnd);
  return true;
}

HWND GetForegroundWindow() {
  return WindowManager::Get().foreground();
}

HWND SetFocus(HWND hwnd) {
  const HWND old = g_focus;
  if (hwnd) {
    auto record = Find(hwnd);
    // Only windows of the calling thread can take focus; null clears it.
    if (!record || record->remote || !OnOwnerThread(*record))
      return nullptr;
  }
  if (old == hwnd)
    return old;
  // g_focus is set before WM_KILLFOCUS. If the losing window's handler moves the focus elsewhere,
  // the check below skips WM_SETFOCUS for the stale target.
  g_focus = hwnd;
  if (old && IsWindow(old))
    SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && g_focus == hwnd) {
    auto record = Find(hwnd);
    if (record) {
      if (internal::WindowBackend* backend = BackendFor(*record))
        backend->Focus(hwnd);
    }
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() {
  return g_focus;
}

bool SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  // Only resizes of top-level, non-message-only windows ask WM_GETMINMAXINFO.
  if (!(flags & SWP_NOSIZE) && !record->parent && !record->message_only) {
    // The window may hold its size to limits of its own, as Windows asks it before every sizing.
    MINMAXINFO info;
    const RECT work = GetWorkArea();
    info.ptMaxSize = POINT{work.width(), work.height()};
    info.ptMaxPosition = POINT{work.left, work.top};
    info.ptMaxTrackSize = POINT{work.width(), work.height()};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Only the minimum track size is applied. For example, a request 300 wide with a minimum of
    // 400 gives 400.
    width = std::max(width, info.ptMinTrackSize.x);
    height = std::max(height, info.ptMinTrackSize.y);
  }
  RECT old_rect, rect;
  bool topmost_changed = false, topmost = false;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    old_rect = record->rect;
    rect = old_rect;
    // A move keeps the old size, and a resize then sets right and bottom from the new left and
    // top. For example, {0,0,100,50} moved to (10,20) becomes {10,20,110,70}.
    if (!(flags & SWP_NOMOVE)) {
      rect.right = x + old_rect.width();
      rect.bottom = y + old_rect.height();
      rect.left = x;
      rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      rect.right = rect.left + std::max(width, 0);
      rect.bottom = rect.top + std::max(height, 0);
    }
    record->rect = rect;
    // Only HWND_TOPMOST and HWND_NOTOPMOST change the topmost state; other insert_after values are
    // ignored.
    if (!(flags & SWP_NOZORDER) && (insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST)) {
      topmost = insert_after == HWND_TOPMOST;
      topmost_changed = topmost != record->topmost;
      record->topmost = topmost;
    }
  }
  if (internal::WindowBackend* backend = BackendFor(*record)) {
    if (rect != old_rect)
      backend->SetBounds(hwnd, rect);
    if (topmost_changed)
      backend->SetTopmost(hwnd, topmost);
  }
  // WM_MOVE and WM_SIZE go out only for real changes, after the peer already has its new bounds.
  if (rect.left != old_rect.left || rect.top != old_rect.top) {
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  }
  if (rect.width() != old_rect.width() || rect.height() != old_rect.height()) {
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.width(), rect.height()));
  }
  if (flags & SWP_SHOWWINDOW)
    ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW)
    ShowWindow(hwnd, SW_HIDE);
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
  auto record = Find(hwnd);
  if (!record || !rect || record->remote)
    return false;
  *rect = Read(record, [](WindowRecord& r) { return r.rect; });
  // A child's rect is stored relative to its parent's client area, and ClientToScreen converts it
  // up through the parent chain.
  if (record->parent) {
    POINT origin{rect->left, rect->top};
    ClientToScreen(record->parent, &origin);
    *rect = RECT{origin.x, origin.y, origin.x + rect->width(), origin.y + rect->height()};
  }
  return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
  auto record = Find(hwnd);
  if (!record || !rect || record->remote)
    return false;
  const RECT r = Read(record, [](WindowRecord& w) { return w.rect; });
  *rect = RECT{0, 0, r.width(), r.height()};
  return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
  RECT rect;
  if (!point || !GetWindowRect(hwnd, &rect))
    return false;
  point->x += rect.left;
  point->y += rect.top;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
  RECT rect;
  if (!point || !GetWindowRect(hwnd, &rect))
    return false;
  point->x -= rect.left;
  point->y -= rect.top;
  return true;
}

bool IsTopmost(HWND hwnd) {
  auto record = Find(hwnd);
  return record && Read(record, [](WindowRecord& r) { return r.topmost; });
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool /*erase*/) {
  auto record = Find(hwnd);
  if (!record || record->remote || record->message_only)
    return false;
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    // The dirty area is clipped to the client area and merged into one bounding rect. For example,
    // {0,0,10,10} then {50,50,60,60} leaves an update of {0,0,60,60}.
    const RECT whole{0, 0, record->rect.width(), record->rect.height()};
    RECT add = rect ? *rect : whole;
    add.left = std::max(add.left, 0);
    add.top = std::max(add.top, 0);
    add.right = std::min(add.right, whole.right);
    add.bottom = std::min(add.bottom, whole.bottom);
    // An area that is empty after clipping changes nothing but still returns true.
    if (add.width() <= 0 || add.height() <= 0)
      return true;
    RECT& update = record->update;
    if (update.width() <= 0 || update.height() <= 0) {
      update = add;
    } else {
      update = RECT{std::min(update.left, add.left), std::min(update.top, add.top),
                    std::max(update.right, add.right), std::max(update.bottom, add.bottom)};
    }
    // Only the first invalidation since BeginPaint posts WM_PAINT; later ones just grow the update
    // rect.
    post = !record->paint_pending;
    record->paint_pending = true;
  }
  if (post)
    record->queue->Post(MakeMsg(hwnd, WM_PAINT, 0, 0));
  return true;
}

bool BeginPaint(HWND hwnd, RECT* update) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  // Takes and clears the update rect and the pending flag, so the next InvalidateRect posts
  // WM_PAINT again. Returns false when nothing was dirty.
  const RECT taken = record->update;
  record->update = RECT{};
  record->paint_pending = false;
  if (update)
    *update = taken;
  return taken.width() > 0 && taken.height() > 0;
}

bool GetUpdateRect(HWND hwnd, RECT* update) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  if (update)
    *update = record->update;
  return record->update.width() > 0 && record->update.height() > 0;
}

bool TrackMouseLeave(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return false;
  std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
  // Only sets the flag; the pointer is not checked here.
  record->track_leave = true;
  return true;
}

HCURSOR LoadCursor(int cursor_id) {
  // Cursor handles are the cursor ids themselves, and unknown ids fall back to the arrow.
  switch (cursor_id) {
    case IDC_HAND:
    case IDC_IBEAM:
    case IDC_ARROW:
      return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(cursor_id));
    default:
      return reinterpret_cast<HCURSOR>(static_cast<std::intptr_t>(IDC_ARROW));
  }
}

HCURSOR SetClassCursor(HWND hwnd, HCURSOR cursor) {
  auto record = Find(hwnd);
  if (!record || record->remote)
    return nullptr;
  std::shared_ptr<internal::WindowClassRecord> window_class = record->window_class;
  HCURSOR old;
  {
    std::lock_guard<std::mutex> lock(WindowManager::Get().mu());
    old = window_class->cursor;
    window_class->cursor = cursor;
  }
  // The cursor belongs to the class, so every window of that class with a peer is updated. A null
  // cursor means the arrow.
  const int id = static_cast<int>(reinterpret_cast<std::intptr_t>(cursor ? cursor : LoadCursor(IDC_ARROW)));
  for (const auto& other : WindowManager::Get().Snapshot()) {
    if (other->window_class == window_class && other->has_peer) {
      WindowManager::Get().backend().SetCursor(other->hwnd, id);
    }
  }
  return old;
}

HCURSOR GetClassCursor(HWND hwnd) {
  auto record = Find(hwnd);
  if (!record)
    return nullptr;
  return Read(record, [](WindowRecord& r) { return r.window_class->cursor; });
}

bool GetCursorPos(POINT* point) {
  if (!point)
    return false;
  *point = WindowManager::Get().backend().CursorPos();
  return true;
}

RECT GetWorkArea() {
  return WindowManager::Get().backend().WorkArea();
}

}  // namespace platform
