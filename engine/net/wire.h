#pragma once
// The wire format of the networking package: limits, message kinds and their encoding.
//
// Every packet starts with one kind byte. Channel 0 (reliable, ordered) carries everything but
// position sync and clock pings, which go on channel 1 (unreliable, sequenced). All numbers are
// little-endian. Decode checks every length before it reads, requires the message to end exactly
// where its last field ends, and reports a short reason on failure; it never trusts a count.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/vec.h"
#include "engine/net/net_value.h"

namespace eng::wire {

// Sent as the connect data; a host refuses a peer with another version.
inline constexpr std::uint32_t kProtocolVersion = 0x4B4E5402;
inline constexpr std::size_t kMaxPacketSize = 64 * 1024;
inline constexpr std::size_t kMaxWaitingData = 256 * 1024;
inline constexpr std::uint8_t kChannelReliable = 0;
inline constexpr std::uint8_t kChannelSync = 1;
inline constexpr std::size_t kChannelCount = 2;
// Template names and named-message names.
inline constexpr std::size_t kMaxNameLength = 64;
inline constexpr std::size_t kMaxParts = 32;   // networked parts on one object
inline constexpr std::size_t kMaxValues = 64;  // variables of one part, arguments of one call
inline constexpr std::size_t kMaxClients = 255;
inline constexpr std::size_t kMaxSyncEntries = 96;
// A sync packet stays below the MTU so ENet never fragments it (fragments travel reliably).
inline constexpr std::size_t kMaxSyncPacket = 1200;
inline constexpr std::size_t kMaxNamedPayload = kMaxPacketSize - 128;
// Disconnect reasons carried in ENet's disconnect data.
inline constexpr std::uint32_t kReasonNone = 0;
inline constexpr std::uint32_t kReasonVersion = 1;
inline constexpr std::uint32_t kReasonKicked = 2;
inline constexpr std::uint32_t kReasonStopped = 3;
inline constexpr std::uint32_t kReasonFull = 4;     // every player's place is taken
inline constexpr std::uint32_t kReasonPlaying = 5;  // a game is running; join at the next lobby

enum class Kind : std::uint8_t {
  Welcome = 1,  // host → new client: its client id
  Clients,      // host → clients: the connected-client list
  Spawn,        // host → clients
  Unspawn,      // host → clients
  Vars,         // either way: changed networked variables of one object
  HostCall,     // client → host
  CallReply,    // host → client: result of a host call
  PeersCall,    // host → clients
  Named,        // either way: a named message
  Sync,         // channel 1, either way: positions of owned objects
  TimePing,     // channel 1, client → host
  TimePong,     // channel 1, host → client
  Joined,       // host → new client: everything spawned so far has been sent
};

struct Welcome {
  std::uint64_t clientId = 0;
  double hostTime = 0;  // first estimate of the clock; pings refine it
};
struct Joined {};
struct Clients {
  std::vector<std::uint64_t> ids;
};
struct Spawn {
  std::uint64_t id = 0;
  std::uint64_t owner = 0;
  bool playerObject = false;
  std::string templateName;
  Vec3 position;
  float rotation = 0;
  // Current values of each networked part's variables, in declaration order.
  std::vector<std::vector<NetValue>> parts;
};
struct Unspawn {
  std::uint64_t id = 0;
};
struct VarEntry {
  std::uint8_t part = 0;
  std::uint8_t index = 0;
  NetValue value;
};
struct Vars {
  std::uint64_t id = 0;
  std::vector<VarEntry> entries;
};
struct CallBody {
  std::uint64_t id = 0;
  std::uint8_t part = 0;
  std::uint8_t index = 0;
  std::uint32_t request = 0;  // host calls with a result: non-zero, echoed in the reply
  std::vector<NetValue> args;
};
struct HostCall : CallBody {};
struct PeersCall : CallBody {};
struct CallReply {
  std::uint32_t request = 0;
  bool success = false;
  std::optional<NetValue> value;
};
struct Named {
  std::string name;
  std::span<const std::uint8_t> payload;  // a view into the decoded packet
};
// One object's state. Quantised on the wire: position to 1/256 unit in 24 bits (±32768 units),
// rotation to 1/65536 turn, velocity to 1/64 unit per second in 12 bits (±32). Fresh samples
// travel first without their age (0); relayed ones carry it.
struct SyncEntry {
  std::uint64_t id = 0;
  std::uint8_t ageMs = 0;  // how long before the packet's time the sample was taken (relays)
  Vec2 position;
  float rotation = 0;
  Vec2 velocity;
};
struct Sync {
  std::uint32_t timeMs = 0;  // the sender's network time of the sample
  std::vector<SyncEntry> entries;
};
struct TimePing {
  double clientTime = 0;
};
struct TimePong {
  double clientTime = 0;
  double hostTime = 0;
};

using Message = std::variant<Welcome, Clients, Spawn, Unspawn, Vars, HostCall, CallReply, PeersCall,
                             Named, Sync, TimePing, TimePong, Joined>;

std::vector<std::uint8_t> Encode(const Welcome& m);
std::vector<std::uint8_t> Encode(const Clients& m);
std::vector<std::uint8_t> Encode(const Spawn& m);
std::vector<std::uint8_t> Encode(const Unspawn& m);
std::vector<std::uint8_t> Encode(const Vars& m);
std::vector<std::uint8_t> Encode(const HostCall& m);
std::vector<std::uint8_t> Encode(const PeersCall& m);
std::vector<std::uint8_t> Encode(const CallReply& m);
std::vector<std::uint8_t> Encode(const Named& m);
std::vector<std::uint8_t> Encode(const Sync& m);
std::vector<std::uint8_t> Encode(const TimePing& m);
std::vector<std::uint8_t> Encode(const TimePong& m);
std::vector<std::uint8_t> Encode(const Joined& m);

// Size of one quantised sync entry for this id (packets are filled up to kMaxSyncPacket).
std::size_t SyncEntrySize(std::uint64_t id, bool relayed);
// Bytes of a sync packet before its entries.
inline constexpr std::size_t kSyncHeaderSize = 7;
// Quantises as the wire does (so a sender can tell whether a state changed on the wire).
SyncEntry Quantise(const SyncEntry& e);

// Decodes one whole packet. On failure returns false and sets `error` to a short reason.
// A Named payload points into `packet`, which must outlive `out`.
bool Decode(std::span<const std::uint8_t> packet, Message& out, std::string& error);

}  // namespace eng::wire
