// Where the fetch engine's log lines go. The engine does not own the log: the application installs
// its log writer as the sink at start-up (and tests install a recorder). Without a sink the lines
// are dropped.
//
//   net::SetNetLogSink([](const char* file, int line, bool debug_only, const std::string& text) {...});
//
// Thread: the sink is set once before any fetch starts; lines come from the UI, IO and pool threads.
#ifndef NET_NET_LOG_H_
#define NET_NET_LOG_H_

#include <string>

namespace net {

// `debug_only`: the line is written only when the installer runs with its debug switch.
// `text` is already formatted; lines stored in the Chinese code page arrive as its bytes.
using NetLogSink = void (*)(const char* file, int line, bool debug_only, const std::string& text);

void SetNetLogSink(NetLogSink sink);

// Formats with printf rules and hands the line to the sink.
void NetLog(const char* file, int line, bool debug_only, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A fixed message kept in the Chinese code page (GB2312), written byte for byte.
std::string ChineseLogText(const wchar_t* text);

}  // namespace net

#endif  // NET_NET_LOG_H_
