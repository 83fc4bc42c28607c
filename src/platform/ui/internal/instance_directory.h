// Message-only windows across the processes of one machine. Each process that has a message-only
// window listens on a local socket in the machine root (windows/<pid>.sock); another process finds
// a window there by class and title, reads its user data and title, and posts it a message. This is
// how a second installer finds the first one (the single-instance rule).
//
// The folder is private to the user (0700, owned by them) and both ends check the other's user id
// through the kernel, so another user's process can neither find nor post to the windows, nor pose
// as an instance. Each connection is answered on its own short-lived thread (a bounded number at a
// time), so a connection that stalls cannot hold up another process's hand-over.
//
// Thread: any. The listening thread starts with the process's first message-only window and answers
// one request per connection; posting goes through PostMessage, so the message arrives on the
// window's own thread.
#ifndef PLATFORM_UI_INTERNAL_INSTANCE_DIRECTORY_H_
#define PLATFORM_UI_INTERNAL_INSTANCE_DIRECTORY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/window_types.h"

namespace platform::internal {

struct RemoteWindowInfo {
  int pid = 0;
  std::uint64_t handle = 0;  // the window's handle in its own process
  std::string address;       // how to reach that process
  std::wstring class_name;
  std::wstring title;
  LONG_PTR user_data = 0;
};

// Starts answering for this process's message-only windows (once; later calls do nothing).
void EnsureInstanceServer();
// Connections the server is still answering, a posted message included. A caller that must see
// every effect of its request (a test) waits for 0.
int ActiveInstanceRequests();

// The first message-only window of another live process of this machine whose class (without
// regard to case) and title (exactly) match; an empty class or title matches any.
std::optional<RemoteWindowInfo> FindRemoteMessageWindow(std::wstring_view class_name,
                                                        std::wstring_view title);
// The window's current state, or nothing when it (or its process) is gone.
std::optional<RemoteWindowInfo> QueryRemoteWindow(const std::string& address, std::uint64_t handle);
bool PostRemoteMessage(const std::string& address,
                       std::uint64_t handle,
                       UINT msg,
                       WPARAM wparam,
                       LPARAM lparam);

}  // namespace platform::internal

#endif  // PLATFORM_UI_INTERNAL_INSTANCE_DIRECTORY_H_
