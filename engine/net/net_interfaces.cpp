/*
 * Walks the system's interface list once and collects the IPv4 address of each entry that is up
 * and not loopback, skipping entries it cannot use rather than failing the whole call.
 */
#include "engine/net/net_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace eng {

bool ListLocalIPv4Addresses(std::vector<LocalAddress>& out, std::string* error) {
  out.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  // Freed on every path out.
  std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, freeifaddrs);
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // ifa_addr can be null for an interface without an address, so it is tested before the family.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    sockaddr_in in{};
    // Copied into a sockaddr_in instead of reading the generic sockaddr through a cast pointer.
    std::memcpy(&in, i->ifa_addr, sizeof in);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in.sin_addr, text, sizeof text)) continue;
    // An address in 127/8 on an interface not flagged loopback is still loopback.
    if ((ntohl(in.sin_addr.s_addr) >> 24) == 127) continue;
    out.push_back({text, i->ifa_name ? i->ifa_name : ""});
  }
  return true;
}

}  // namespace eng
