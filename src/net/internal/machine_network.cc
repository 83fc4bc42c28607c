/*
 * Builds the machine's host-name routes into a libcurl connect-to list and sets it, with the CA
 * file, on an easy handle.
 */
#include "net/internal/machine_network.h"

#include "platform/network_settings.h"

namespace net::internal {

void ApplyMachineNetwork(CURL* curl, curl_slist** connect_to) {
  *connect_to = nullptr;
  const platform::NetworkSettings settings = platform::GetNetworkSettings();
  for (const std::string& entry : settings.connect_to)
    *connect_to = curl_slist_append(*connect_to, entry.c_str());
  // The connect-to option is set only when at least one route was appended.
  if (*connect_to)
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, *connect_to);
  if (!settings.ca_file.empty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, settings.ca_file.c_str());
}

}  // namespace net::internal
