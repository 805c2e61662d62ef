// Feeds a sequence of messages to the receive handlers of a fresh manager. Input: records of
// one selector byte (bit 0: chunk rather than header; bit 7: from a client rather than the
// host), a 16-bit little-endian length and that many payload bytes (fewer at the end).
// Beyond "no crash, no leak, no undefined behaviour" it checks the receiving side's bounds and
// that every file handed out is as long as its chunks allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/network_system.h"
#include "game/multiplayer/file_transfer_manager.h"

namespace {

using game::FileTransferManager;

struct Harness {
  Harness() {
    eng::log::SetQuiet(true);
    scene = std::make_unique<eng::Scene>("Fuzz", time, services);
    session = &scene->AddSystem<eng::NetworkSystem>(*scene).Session();
  }
  eng::Time time;
  eng::Services services;
  std::unique_ptr<eng::Scene> scene;
  eng::NetworkSession* session = nullptr;
};

std::size_t Footprint(const FileTransferManager& m) {
  std::size_t bytes = 0;
  for (const auto& [key, f] : m.files()) {
    if (f.chunks.size() > f.chunkCount || f.received.size() != f.chunks.size()) std::abort();
    bytes += f.chunks.capacity() * sizeof(std::vector<std::uint8_t>);
    for (const auto& c : f.chunks) bytes += c.size();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness h;
  FileTransferManager manager(*h.session);
  manager.OnFileReceive.Subscribe([&](const std::string& name, const std::vector<std::uint8_t>& b) {
    const auto& f = manager.files().at(FileTransferManager::HashName(name));
    if (f.chunkCount == 0 || b.size() > std::size_t{f.chunkCount} * FileTransferManager::ChunkSize)
      std::abort();
  });
  std::size_t at = 0;
  while (at + 3 <= size) {
    const std::uint8_t selector = data[at];
    const std::size_t length =
        std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    eng::ByteReader payload(std::span<const std::uint8_t>(data + at + 3, length));
    at += 3 + length;
    const std::uint64_t sender = (selector & 0x80) ? 1 : 0;
    if (selector & 1)
      manager.ReceiveChunk(sender, payload);
    else
      manager.ReceiveHeader(sender, payload);
    if (manager.StoredBytes() > FileTransferManager::MaxStoredBytes ||
        manager.files().size() > FileTransferManager::MaxFiles)
      std::abort();
  }
  if (Footprint(manager) != manager.StoredBytes()) std::abort();
  return 0;
}
