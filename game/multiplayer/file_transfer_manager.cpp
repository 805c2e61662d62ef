#include "game/multiplayer/file_transfer_manager.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/peer_log.h"
#include "engine/net/network_session.h"

namespace game {

namespace {

// Which manager holds the handlers of each session: the most recently created one. A manager
// that has been replaced leaves the handlers alone when it goes. Main thread only, like the
// session itself.
std::unordered_map<const eng::NetworkSession*, FileTransferManager*>& Holders() {
  static std::unordered_map<const eng::NetworkSession*, FileTransferManager*> holders;
  return holders;
}

// Drops of one kind past this many get counted, not logged, apart from one summary line every
// kLogEvery.
constexpr std::uint64_t kLoggedDrops = 8;
constexpr std::uint64_t kLogEvery = 1024;

// The memory one chunk slot costs, counted into the stored bytes so that an announced count
// with a high index cannot make slots the cheap way to grow.
constexpr std::size_t kSlotBytes = sizeof(std::vector<std::uint8_t>);

// The next code point of UTF-8 text at `i`, advancing `i`. Anything that does not start a
// well-formed sequence (stray continuation, overlong form, surrogate, past U+10FFFF, cut off)
// yields U+FFFD for its first byte alone.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = 0;
  char32_t cp = 0, least = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07, least = 0x10000;
  }
  bool ok = length > 0 && i + length <= s.size();
  for (int k = 1; ok && k < length; ++k) {
    const std::uint8_t b = byte(i + k);
    ok = (b & 0xC0) == 0x80;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
    i += length;
    return cp;
  }
  ++i;
  return 0xFFFD;
}

std::vector<std::uint8_t> HeaderPayload(std::uint32_t count, const std::string& name) {
  eng::ByteWriter w;
  w.U32(count);
  w.Bytes(name);
  w.U8('\n');
  return w.Take();
}

std::size_t Footprint(const FileTransferManager::File& file) {
  std::size_t bytes = file.chunks.capacity() * kSlotBytes;
  for (const auto& c : file.chunks) bytes += c.size();
  return bytes;
}

}  // namespace

FileTransferManager::FileTransferManager(eng::NetworkSession& session) : session_(session) {
  session_.RegisterNamedMessage(
      SendFileMessageName,
      [this](std::uint64_t sender, eng::ByteReader& r) { ReceiveHeader(sender, r); });
  session_.RegisterNamedMessage(
      SendChunkMessageName,
      [this](std::uint64_t sender, eng::ByteReader& r) { ReceiveChunk(sender, r); });
  Holders()[&session_] = this;
}

FileTransferManager::~FileTransferManager() {
  auto it = Holders().find(&session_);
  if (it == Holders().end() || it->second != this) return;
  session_.UnregisterNamedMessage(SendFileMessageName);
  session_.UnregisterNamedMessage(SendChunkMessageName);
  Holders().erase(it);
}

std::int32_t FileTransferManager::HashName(std::string_view utf8Name) {
  // The walk takes code units in pairs, one into each half, and stops at the first 0 unit.
  std::uint32_t h1 = 5381, h2 = 5381;
  bool second = false;
  const auto add = [&](char16_t unit) {
    if (unit == 0) return false;
    std::uint32_t& h = second ? h2 : h1;
    h = (h * 33u) ^ unit;
    second = !second;
    return true;
  };
  for (std::size_t i = 0; i < utf8Name.size();) {
    const char32_t cp = NextCodePoint(utf8Name, i);
    if (cp < 0x10000) {
      if (!add(static_cast<char16_t>(cp))) break;
    } else {
      const char32_t v = cp - 0x10000;
      if (!add(static_cast<char16_t>(0xD800 + (v >> 10)))) break;
      if (!add(static_cast<char16_t>(0xDC00 + (v & 0x3FF)))) break;
    }
  }
  return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

bool FileTransferManager::SendFile(std::uint64_t clientId, const std::string& filename,
                                   std::span<const std::uint8_t> array) {
  // A name with a line end would reach the receiver cut short, under another key than the
  // chunks carry: the file would silently never arrive.
  if (filename.find_first_of("\r\n") != std::string::npos) {
    eng::log::Error("File transfer: cannot send a file whose name holds a line end");
    return false;
  }
  const std::size_t count = array.size() / ChunkSize + (array.size() % ChunkSize != 0 ? 1 : 0);
  if (count > MaxChunkCount) {
    eng::log::Error("File transfer: file " + filename + " of " + std::to_string(array.size()) +
                    " bytes is larger than a receiver takes");
    return false;
  }
  if (!session_.SendNamedMessage(clientId, SendFileMessageName,
                                 HeaderPayload(static_cast<std::uint32_t>(count), filename)))
    return false;
  const std::int32_t key = HashName(filename);
  eng::ByteWriter w;
  for (std::size_t i = 0; i < count; ++i) {
    const std::span<const std::uint8_t> part = array.subspan(
        i * ChunkSize, std::min<std::size_t>(ChunkSize, array.size() - i * ChunkSize));
    w.Clear();
    w.I32(key);
    w.U32(static_cast<std::uint32_t>(i));
    w.U32(static_cast<std::uint32_t>(part.size()));
    w.Bytes(part);
    if (!session_.SendNamedMessage(clientId, SendChunkMessageName, w.Span())) return false;
  }
  return true;
}

bool FileTransferManager::AcceptFrom(std::uint64_t sender, const char* what) {
  // Files only go from the host to its clients; a client is never a source.
  if (session_.IsHost()) {
    // Counted against the sender too: a client flooding the host with files is disconnected.
    session_.RefusePeer(sender, "file transfer",
                        "File transfer: " + std::string(what) + " from client " +
                            std::to_string(sender) + " dropped: the host takes no files");
    return false;
  }
  if (sender != session_.ServerClientId()) {
    Drop(DropKind::Sender, std::string(what) + " from client " + std::to_string(sender) +
                               " dropped: files come from the host only");
    return false;
  }
  return true;
}

void FileTransferManager::Drop(DropKind kind, const std::string& why) {
  const std::uint64_t n = ++dropped_[static_cast<std::size_t>(kind)];
  if (n <= kLoggedDrops)
    eng::log::Error("File transfer: " + why);
  else if (n % kLogEvery == 0)
    eng::log::Error("File transfer: " + std::to_string(n) +
                    " drops of this kind so far, the last: " + why);
}

void FileTransferManager::Forget(File& file) {
  storedBytes_ -= Footprint(file);
  // Fresh vectors: assigning an empty list would keep the capacity.
  file.chunks = std::vector<std::vector<std::uint8_t>>();
  file.received = std::vector<bool>();
}

void FileTransferManager::ReceiveHeader(std::uint64_t sender, eng::ByteReader& payload) {
  if (!AcceptFrom(sender, "file header")) return;
  std::uint32_t count = 0;
  if (!payload.U32(count)) {
    Drop(DropKind::ShortHeader,
         "file header of " + std::to_string(payload.Size()) + " bytes dropped: too short");
    return;
  }
  // The name is the first line of the rest; its end (LF, CR or CRLF) is not part of it.
  const std::span<const std::uint8_t> rest = payload.ReadRest();
  std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
  text = text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
  std::string name(text);
  if (count > MaxChunkCount) {
    Drop(DropKind::ChunkCount,
         "file header for " + eng::CleanText(name) + " dropped: " + std::to_string(count) +
             " chunks announced, at most " + std::to_string(MaxChunkCount) + " taken");
    return;
  }
  const std::int32_t key = HashName(name);
  auto it = files_.find(key);
  if (it != files_.end()) {
    Forget(it->second);
  } else if (files_.size() >= MaxFiles) {
    Drop(DropKind::FileCount, "file header for " + eng::CleanText(name) +
                                  " dropped: " + std::to_string(MaxFiles) + " files kept already");
    return;
  }
  File& file = files_[key];
  file.name = std::move(name);
  file.chunkCount = count;
}

void FileTransferManager::ReceiveChunk(std::uint64_t sender, eng::ByteReader& payload) {
  if (!AcceptFrom(sender, "file chunk")) return;
  std::int32_t key = 0;
  std::uint32_t index = 0, size = 0;
  if (!(payload.I32(key) && payload.U32(index) && payload.U32(size))) {
    Drop(DropKind::ShortChunk,
         "file chunk of " + std::to_string(payload.Size()) + " bytes dropped: too short");
    return;
  }
  const auto drop = [&](DropKind kind, const std::string& why) {
    Drop(kind, "file chunk " + std::to_string(index) + " of key " + std::to_string(key) +
                   " dropped: " + why);
  };
  if (size > ChunkSize) {
    drop(DropKind::ChunkSize,
         "size " + std::to_string(size) + " is above " + std::to_string(ChunkSize));
    return;
  }
  std::span<const std::uint8_t> bytes;
  if (!payload.Bytes(size, bytes)) {
    drop(DropKind::ChunkCut, "states " + std::to_string(size) + " bytes but holds " +
                                 std::to_string(payload.Remaining()));
    return;
  }
  auto it = files_.find(key);
  if (it == files_.end()) {
    drop(DropKind::Unannounced, "no such file was announced");
    return;
  }
  File& file = it->second;
  if (index >= file.chunkCount) {
    drop(DropKind::Index,
         eng::CleanText(file.name) + " has " + std::to_string(file.chunkCount) + " chunks");
    return;
  }

  // Slots grow to the highest index seen, doubling but never past the announced count, so the
  // growth is known (and bounded) before anything is allocated.
  const std::size_t oldSlots = file.chunks.capacity();
  std::size_t slots = oldSlots;
  if (index >= slots)
    slots = std::min<std::size_t>(file.chunkCount, std::max<std::size_t>(index + 1, slots * 2));
  const std::size_t oldSize = index < file.chunks.size() ? file.chunks[index].size() : 0;
  if (storedBytes_ + (slots - oldSlots) * kSlotBytes + size - oldSize > MaxStoredBytes) {
    drop(DropKind::Store, "more than " + std::to_string(MaxStoredBytes) + " bytes would be kept");
    return;
  }
  file.chunks.reserve(slots);
  file.received.reserve(slots);
  if (index >= file.chunks.size()) {
    file.chunks.resize(index + 1);
    file.received.resize(index + 1, false);
  }
  file.chunks[index].assign(bytes.begin(), bytes.end());
  file.received[index] = true;
  // The capacity reserve gave, which Forget subtracts again.
  storedBytes_ += (file.chunks.capacity() - oldSlots) * kSlotBytes + size - oldSize;

  if (index + 1 != file.chunkCount) return;
  const auto missing = std::find(file.received.begin(), file.received.end(), false);
  if (missing != file.received.end()) {
    Drop(DropKind::Missing, "file " + eng::CleanText(file.name) + " not delivered: chunk " +
                                std::to_string(missing - file.received.begin()) + " never arrived");
    return;
  }
  std::vector<std::uint8_t> whole;
  std::size_t total = 0;
  for (const auto& c : file.chunks) total += c.size();
  whole.reserve(total);
  for (const auto& c : file.chunks) whole.insert(whole.end(), c.begin(), c.end());
  // Copies: a listener may replace this very entry (or destroy the file) while it runs.
  const std::string name = file.name;
  OnFileReceive.Raise(name, whole);
}

}  // namespace game
