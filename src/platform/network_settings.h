// How the machine routes the installer's connections: the [network] section of machine.ini.
//
//   [network]
//   map.1 = download.corvane.example:443 -> 127.0.0.1:8443
//   map.2 = analytics.corvane.example -> 127.0.0.1      ; any port, connected to the same port
//   ca_file = C:\Windows\corvane-ca.pem                  ; Windows path, host path, or relative to
//                                                        ; the machine root
//
// Each "map.<n>" works like a hosts-file entry applied with libcurl's connect-to option: the request
// keeps its host name (Host header, TLS server name, certificate check) and the connection goes to
// the given address. A left-hand port left out matches every port; a right-hand port left out keeps
// the request's port. Entries that cannot be read are ignored with a warning (machine.h).
//
// Thread: any.
#ifndef PLATFORM_NETWORK_SETTINGS_H_
#define PLATFORM_NETWORK_SETTINGS_H_

#include <string>
#include <vector>

namespace platform {

struct NetworkSettings {
  // libcurl CURLOPT_CONNECT_TO entries "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT", in map order.
  std::vector<std::string> connect_to;
  // Host path of the CA bundle TLS verification trusts; empty = the system default.
  std::string ca_file;
};

NetworkSettings GetNetworkSettings();

}  // namespace platform

#endif  // PLATFORM_NETWORK_SETTINGS_H_
