#pragma once
// Sends a file to one peer as named messages and reassembles the files it receives.
//
// Wire forms (little-endian, one named message each):
//   "SendFile"  header: u32 chunk count (ceil(length / 512)), then the name and one '\n' in UTF-8.
//   "SendChunk" chunk:  i32 file key (HashName of the name), u32 index, u32 size, size bytes.
// Delivery of the messages to one peer is reliable and ordered, so the chunk with the last index
// arrives last: on it the file is handed to OnFileReceive, unless an earlier chunk is missing.
//
// Received messages are outside input: every length is checked, anything malformed is dropped
// with a log line (a few of each kind, then only a running count, so one peer cannot flood the
// log), and
// what one peer can make this side keep is bounded (MaxChunkCount chunks per file, MaxFiles
// entries, MaxStoredBytes chunk bytes over all entries). A client takes files only from the host;
// the host takes none (the game only sends host to client).
//
// Ownership: the manager registers its two handlers with the session it is given and must not
// outlive that session. The most recently created manager of a session receives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/net/byte_stream.h"

namespace eng {
class NetworkSession;
}

namespace game {

class FileTransferManager {
 public:
  static constexpr const char* SendFileMessageName = "SendFile";
  static constexpr const char* SendChunkMessageName = "SendChunk";
  static constexpr std::uint32_t ChunkSize = 512;

  // Limits on what a sender can make the receiver keep. The largest level document the game
  // loads is 64 MB, so no genuine file needs more chunks than that.
  static constexpr std::uint32_t MaxChunkCount = (64u << 20) / ChunkSize;  // 131072
  static constexpr std::size_t MaxStoredBytes = std::size_t{64} << 20;     // over all files
  static constexpr std::size_t MaxFiles = 64;

  // One file being received or received. `chunks` grows lazily up to the highest index stored,
  // so an announced count costs nothing until chunks arrive; `received` tells a chunk that has
  // not arrived from one that arrived empty.
  struct File {
    std::string name;
    std::uint32_t chunkCount = 0;
    std::vector<std::vector<std::uint8_t>> chunks;
    std::vector<bool> received;
  };

  // Registers the handlers of both messages with `session` (replacing earlier ones).
  explicit FileTransferManager(eng::NetworkSession& session);
  // Unregisters the handlers if no later manager of the same session has replaced them.
  ~FileTransferManager();
  FileTransferManager(const FileTransferManager&) = delete;
  FileTransferManager& operator=(const FileTransferManager&) = delete;

  // Sends the header then every chunk, in order, to `clientId`. An empty `array` sends only a
  // header with count 0 (the receiver stores it and never reports it). False as soon as one send
  // fails (not connected, unknown client); the messages before it have gone.
  bool SendFile(std::uint64_t clientId, const std::string& filename,
                std::span<const std::uint8_t> array);

  // Raised with the name and the reassembled bytes when the last chunk of a file arrives.
  eng::Event<const std::string&, const std::vector<std::uint8_t>&> OnFileReceive;

  // The file key: a 32-bit hash over the UTF-16 code units of a UTF-8 name. Each byte that does
  // not start a valid UTF-8 sequence counts as one U+FFFD, as a UTF-8 decoder would replace it.
  static std::int32_t HashName(std::string_view utf8Name);

  const std::unordered_map<std::int32_t, File>& files() const { return files_; }
  // Memory kept in chunks over every entry of `files`: their bytes plus their slots (the figure
  // MaxStoredBytes bounds).
  std::size_t StoredBytes() const { return storedBytes_; }

  // The message handlers, public so that tests and the fuzz target can feed crafted payloads.
  // `sender` is the networking package's client id of the peer the payload came from.
  void ReceiveHeader(std::uint64_t sender, eng::ByteReader& payload);
  void ReceiveChunk(std::uint64_t sender, eng::ByteReader& payload);

 private:
  // Why a message was dropped: each kind has its own log budget, so a flood of one kind cannot
  // hide the first line of another.
  enum class DropKind : std::uint8_t {
    Sender,
    ShortHeader,
    ChunkCount,
    FileCount,
    ShortChunk,
    ChunkSize,
    ChunkCut,
    Unannounced,
    Index,
    Store,
    Missing,
    Kinds
  };

  bool AcceptFrom(std::uint64_t sender, const char* what);
  void Drop(DropKind kind, const std::string& why);
  void Forget(File& file);

  eng::NetworkSession& session_;
  std::unordered_map<std::int32_t, File> files_;
  std::size_t storedBytes_ = 0;
  std::array<std::uint64_t, static_cast<std::size_t>(DropKind::Kinds)> dropped_{};
};

}  // namespace game
