/*
 * Answers system queries for the current machine. Each call reads CurrentMachine() afresh and uses
 * the machine's configured value when one is set. Otherwise it falls back to the host (sysconf,
 * getifaddrs) or to a fixed default. The only shared state is a colour depth set by
 * ChangeDisplayBitsPerPixel, kept under a mutex with the root of the machine it was set on.
 * GetDisplayBitsPerPixel uses that depth only while the same machine is current.
 */
#include "platform/system_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/machine.h"

namespace platform {
namespace {

// A depth set by ChangeDisplayBitsPerPixel, for the machine it was set on (0 = none).
std::mutex g_display_lock;
// Root of the machine whose depth was changed. A later change on another machine replaces it, so
// only one change is remembered at a time.
std::string g_changed_root;
int g_changed_depth = 0;

// Depth when neither machine.ini nor a change says otherwise: what the composed windows draw.
constexpr int kDefaultDisplayDepth = 32;

}  // namespace

bool GetVersionEx(OsVersionInfo* info) {
  const auto machine = CurrentMachine();
  if (!machine->version_query_available)
    return false;
  info->major = machine->version_major;
  info->minor = machine->version_minor;
  info->build = machine->version_build;
  info->platform_id = machine->platform_id;
  info->service_pack = machine->service_pack.substr(0, 127);
  return true;
}

bool IsWow64Process(bool* wow64) {
  const auto machine = CurrentMachine();
  if (!machine->wow64_probe_available)
    return false;
  *wow64 = machine->is_64bit;
  return true;
}

uint64_t TotalPhysicalMemoryBytes() {
  const auto machine = CurrentMachine();
  // Configured sizes are decimal megabytes: 512 gives 512,000,000 bytes, not 512 × 1,048,576.
  if (machine->memory_mb)
    return *machine->memory_mb * 1000000ull;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // Zero when the host cannot report either figure.
  return pages > 0 && page_size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size) : 0;
}

uint32_t ProcessorCount() {
  const auto machine = CurrentMachine();
  if (machine->processor_count)
    return *machine->processor_count;
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  // At least one processor is reported even when sysconf fails.
  return n > 0 ? static_cast<uint32_t>(n) : 1;
}

uint32_t ProcessorType() {
  const auto machine = CurrentMachine();
  return machine->processor_type.value_or(kProcessorIntelPentium);
}

std::optional<std::vector<NetworkAdapter>> GetAdaptersInfo() {
  const auto machine = CurrentMachine();
  if (machine->adapters_unreadable)
    return std::nullopt;
  if (machine->adapters)
    return *machine->adapters;

  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return std::nullopt;
  // Keyed by interface index: the order in which the system lists its adapters.
  std::map<unsigned, NetworkAdapter> by_index;
  // getifaddrs gives one entry per address of an interface. The packet entry (hardware address)
  // and the IPv4 entries of one interface therefore merge into one adapter under the same index.
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
      continue;
    const unsigned index = if_nametoindex(a->ifa_name);
    NetworkAdapter& adapter = by_index[index];
    adapter.name = a->ifa_name;
    if (a->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      // The hardware address is cut to at most 8 bytes.
      adapter.address.assign(ll->sll_addr, ll->sll_addr + std::min<size_t>(ll->sll_halen, 8));
    } else if (a->ifa_addr->sa_family == AF_INET && a->ifa_netmask) {
      char text[INET_ADDRSTRLEN] = {};
      const auto* mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask);
      inet_ntop(AF_INET, &mask->sin_addr, text, sizeof(text));
      adapter.ip_masks.push_back(text);
    }
  }
  freeifaddrs(list);
  std::vector<NetworkAdapter> adapters;
  for (auto& [index, adapter] : by_index) {
    if (adapter.ip_masks.empty())
      adapter.ip_masks.push_back("0.0.0.0");
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

bool GetDisplayBitsPerPixel(int* bits_per_pixel) {
  const auto machine = CurrentMachine();
  {
    std::lock_guard<std::mutex> hold(g_display_lock);
    // A change counts only for the machine it was made on. After switching machines, the
    // machine.ini depth or the default of 32 applies again.
    if (g_changed_depth != 0 && g_changed_root == machine->root) {
      *bits_per_pixel = g_changed_depth;
      return true;
    }
  }
  *bits_per_pixel = machine->display_depth.value_or(kDefaultDisplayDepth);
  return true;
}

bool ChangeDisplayBitsPerPixel(int bits_per_pixel) {
  // Any other depth is refused and leaves the recorded depth unchanged.
  if (bits_per_pixel != 8 && bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)
    return false;
  const auto machine = CurrentMachine();
  std::lock_guard<std::mutex> hold(g_display_lock);
  g_changed_root = machine->root;
  g_changed_depth = bits_per_pixel;
  return true;
}

uint16_t GetSystemDefaultLangId() {
  return CurrentMachine()->language_id;
}

}  // namespace platform
