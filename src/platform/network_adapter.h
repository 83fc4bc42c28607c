// One network adapter as the adapter-list query reports it: its hardware address and the masks of
// its IP addresses ("0.0.0.0" for an adapter without a configured address).
#ifndef PLATFORM_NETWORK_ADAPTER_H_
#define PLATFORM_NETWORK_ADAPTER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetworkAdapter {
  std::string name;
  std::vector<uint8_t> address;       // Hardware address bytes (usually six).
  std::vector<std::string> ip_masks;  // Dotted masks, one per IP address of the adapter.
};

}  // namespace platform

#endif  // PLATFORM_NETWORK_ADAPTER_H_
