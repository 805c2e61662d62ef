#pragma once
// The local IPv4 addresses of this machine, for announcing on every network it is on.
#include <string>
#include <vector>

namespace eng {

// One IPv4 address of an interface that is up and not loopback.
struct LocalAddress {
  std::string address;        // dotted quad, "192.168.1.20"
  std::string interfaceName;  // the interface's display name, "wlan0"
};

// The machine's up, non-loopback IPv4 addresses in the system's order, into `out`. False with
// `error` filled when the list cannot be read.
bool ListLocalIPv4Addresses(std::vector<LocalAddress>& out, std::string* error);

}  // namespace eng
