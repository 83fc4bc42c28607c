// The machine's [network] settings applied to a libcurl handle: the host-name routes (libcurl's
// connect-to entries) and the CA file that TLS verification trusts.
#ifndef NET_INTERNAL_MACHINE_NETWORK_H_
#define NET_INTERNAL_MACHINE_NETWORK_H_

#include <curl/curl.h>

namespace net::internal {

// Sets the routes and the CA file on `curl`. The route list is returned in `*connect_to` and must
// be freed with curl_slist_free_all after the transfer.
void ApplyMachineNetwork(CURL* curl, curl_slist** connect_to);

}  // namespace net::internal

#endif  // NET_INTERNAL_MACHINE_NETWORK_H_
