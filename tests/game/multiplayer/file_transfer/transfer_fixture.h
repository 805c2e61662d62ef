#pragma once
// Peers for the file transfer tests: each a scene of its own with a network session, so a host
// and its clients run side by side in one process over 127.0.0.1 (port chosen by the system).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/net/byte_stream.h"
#include "engine/net/network_system.h"
#include "game/multiplayer/file_transfer_manager.h"

namespace game::file_transfer_test {

using Bytes = std::vector<std::uint8_t>;

struct Peer {
  Peer() {
    scene = std::make_unique<eng::Scene>("Test", time, services);
    net = &scene->AddSystem<eng::NetworkSystem>(*scene).Session();
    net->Config().listenAddress = "127.0.0.1";
    net->Config().listenPort = 0;
  }
  void Frame() { scene->Frame(1.0f / 60.0f, false); }

  eng::Time time;
  eng::Services services;
  std::unique_ptr<eng::Scene> scene;
  eng::NetworkSession* net = nullptr;
};

// What a manager delivered, in order.
struct Received {
  std::vector<std::pair<std::string, Bytes>> files;
  void Listen(FileTransferManager& m) {
    m.OnFileReceive.Subscribe(
        [this](const std::string& name, const Bytes& bytes) { files.emplace_back(name, bytes); });
  }
};

// A file of `n` bytes that shows which chunk a byte came from.
inline Bytes Pattern(std::size_t n, std::uint8_t seed = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 512);
  return b;
}

// Payloads as the sender builds them, for feeding the handlers directly.
inline Bytes HeaderPayload(std::uint32_t count, std::string_view nameAndEnd) {
  eng::ByteWriter w;
  w.U32(count);
  w.Bytes(nameAndEnd);
  return w.Take();
}
inline Bytes ChunkPayload(std::int32_t key, std::uint32_t index, std::uint32_t size,
                          const Bytes& bytes) {
  eng::ByteWriter w;
  w.I32(key);
  w.U32(index);
  w.U32(size);
  w.Bytes(bytes);
  return w.Take();
}

}  // namespace game::file_transfer_test
