#include "platform/network_settings.h"

#include "platform/machine.h"
#include "platform/path_translation.h"
#include "platform/text_encoding.h"

namespace platform {

NetworkSettings GetNetworkSettings() {
  const auto machine = CurrentMachine();
  NetworkSettings settings;
  settings.connect_to = machine->connect_to;
  const std::string& ca = machine->ca_file;
  if (ca.empty() || ca[0] == '/') {
    settings.ca_file = ca;
  } else if (ca.size() >= 2 && ca[1] == ':') {
    // A Windows path of the machine; an unmapped drive leaves the system default.
    settings.ca_file = WindowsToHostPath(Utf8ToWide(ca)).host_path;
  } else {
    settings.ca_file = machine->root + "/" + ca;
  }
  return settings;
}

}  // namespace platform
