#pragma once
// Loopback-only helpers for the lobby tests: a free port, a raw sender and a collecting
// receiver on 127.0.0.1, and a bounded wait. Nothing here ever sends off the machine.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/udp_socket.h"

namespace lobby_fixture {

inline constexpr const char* kLoopback = "127.0.0.1";

// A port that was free a moment ago on 127.0.0.1.
inline int FreePort() {
  eng::UdpSocket probe;
  std::string error;
  if (!probe.Open(kLoopback, 0, {}, &error)) return 0;
  return probe.LocalPort();
}

// Polls `done` for up to about five seconds; the tests assert on the result, never on time.
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

struct Datagram {
  std::string bytes;
  std::string from;
  int fromPort = 0;
};

// Binds an address and port and keeps every datagram it hears.
class Receiver {
 public:
  Receiver(const std::string& address, int port) {
    ok = socket.Open(address, port, {}, &error) &&
         socket.StartReceive(
             [this](const std::uint8_t* b, std::size_t n, const std::string& from, int fromPort) {
               std::lock_guard lock(mutex);
               heard.push_back({std::string(reinterpret_cast<const char*>(b), n), from, fromPort});
             },
             nullptr);
  }
  std::vector<Datagram> Heard() const {
    std::lock_guard lock(mutex);
    return heard;
  }
  std::size_t Count() const { return Heard().size(); }

  bool ok = false;
  std::string error;
  eng::UdpSocket socket;

 private:
  mutable std::mutex mutex;
  std::vector<Datagram> heard;
};

// Sends raw datagrams from its own address to 127.0.0.1.
class Sender {
 public:
  explicit Sender(const std::string& from = "127.0.0.9") { ok = socket.Open(from, 0, {}, &error); }
  bool Send(const std::string& bytes, int port) {
    return socket.SendTo(bytes.data(), bytes.size(), kLoopback, port, &error);
  }
  bool ok = false;
  std::string error;
  eng::UdpSocket socket;
};

}  // namespace lobby_fixture
