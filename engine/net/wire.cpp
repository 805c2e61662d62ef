/*
 * Turns session messages into byte packets and back. A packet is one kind byte followed by that
 * message's fields; the Encode overloads begin with Start, append the fields and hand over the
 * buffer. Decode checks the packet size, reads the kind, lets DecodeBody fill the matching message
 * and then insists that no byte is left over. Writer and reader must agree field by field, so a
 * change to one side needs the same change on the other. No state is kept between calls.
 */
#include "engine/net/wire.h"

#include <algorithm>
#include <cmath>

namespace eng::wire {

namespace {

ByteWriter Start(Kind k) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(k));
  return w;
}

// The count travels in one byte, so kMaxValues must fit in it. Values beyond the limit are dropped
// without notice, and the count matches what is really written.
void WriteValues(ByteWriter& w, const std::vector<NetValue>& values) {
  w.U8(static_cast<std::uint8_t>(std::min(values.size(), kMaxValues)));
  for (std::size_t i = 0; i < values.size() && i < kMaxValues; ++i) WriteValue(w, values[i]);
}

// The count is checked before the resize, so a short packet cannot cause a large allocation: a
// count of 10 with 19 bytes left is refused. After a failure `out` may be partly filled.
bool ReadValues(ByteReader& r, std::vector<NetValue>& out) {
  std::uint8_t n;
  // Every value takes at least two bytes: refuse a count the packet cannot hold.
  if (!r.U8(n) || n > kMaxValues || n * 2u > r.Remaining()) return false;
  out.resize(n);
  for (auto& v : out)
    if (!ReadValue(r, v)) return false;
  return true;
}

// NaN and infinity fail just like a truncated field, which keeps them out of positions and
// rotations.
bool ReadFinite(ByteReader& r, float& f) {
  return r.F32(f) && std::isfinite(f);
}

// Shared by HostCall and PeersCall, whose packets differ only in the kind byte.
void WriteCall(ByteWriter& w, const CallBody& m) {
  w.VarU64(m.id);
  w.U8(m.part);
  w.U8(m.index);
  w.U32(m.request);
  WriteValues(w, m.args);
}

bool ReadCall(ByteReader& r, CallBody& m) {
  return r.VarU64(m.id) && r.U8(m.part) && r.U8(m.index) && r.U32(m.request) &&
         ReadValues(r, m.args);
}

// 24-bit two's complement, 1/256 unit.
void WriteCoord(ByteWriter& w, float v) {
  // The clamp keeps the value within 24 bits, about ±32768 units. 1.5 becomes 384 = 0x000180 and
  // goes out as 80 01 00, low byte first; -1.5 becomes 0xFFFE80 and goes out as 80 FE FF.
  const float scaled = std::clamp(v * 256.0f, -8388608.0f, 8388607.0f);
  const auto q = static_cast<std::int32_t>(std::lround(scaled));
  const auto u = static_cast<std::uint32_t>(q);
  w.U8(static_cast<std::uint8_t>(u));
  w.U8(static_cast<std::uint8_t>(u >> 8));
  w.U8(static_cast<std::uint8_t>(u >> 16));
}

bool ReadCoord(ByteReader& r, float& v) {
  std::uint8_t b0, b1, b2;
  if (!r.U8(b0) || !r.U8(b1) || !r.U8(b2)) return false;
  std::uint32_t u = b0 | (b1 << 8) | (static_cast<std::uint32_t>(b2) << 16);
  // Bit 23 is the sign. 0xFFFE80 becomes 0xFFFFFE80, which is -384, and dividing by 256 gives
  // -1.5.
  if (u & 0x800000u) u |= 0xFF000000u;  // sign-extend
  v = static_cast<float>(static_cast<std::int32_t>(u)) / 256.0f;
  return true;
}

// Maps a full turn onto 65536 steps. -90 wraps to 270 and becomes 49152. 359.999 rounds up to
// 65536, which the mask turns into 0, the same direction. NaN and infinity become 0.
std::uint16_t QuantiseAngle(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (!std::isfinite(d)) d = 0;
  if (d < 0) d += 360.0f;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(std::lround(d / 360.0f * 65536.0f)) &
                                    0xFFFFu);
}

}  // namespace

std::vector<std::uint8_t> Encode(const Welcome& m) {
  auto w = Start(Kind::Welcome);
  w.U64(m.clientId);
  w.F64(m.hostTime);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const Clients& m) {
  auto w = Start(Kind::Clients);
  const std::size_t n = std::min(m.ids.size(), kMaxClients);
  w.U8(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) w.VarU64(m.ids[i]);
  return w.Take();
}

// Name and lists are cut to the limits that DecodeBody enforces. The template name must not be
// empty, since the decoder refuses that.
std::vector<std::uint8_t> Encode(const Spawn& m) {
  auto w = Start(Kind::Spawn);
  w.VarU64(m.id);
  w.VarU64(m.owner);
  w.Bool(m.playerObject);
  w.Str8(m.templateName.substr(0, kMaxNameLength));
  w.F32(m.position.x);
  w.F32(m.position.y);
  w.F32(m.position.z);
  w.F32(m.rotation);
  const std::size_t parts = std::min(m.parts.size(), kMaxParts);
  w.U8(static_cast<std::uint8_t>(parts));
  for (std::size_t i = 0; i < parts; ++i) WriteValues(w, m.parts[i]);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const Unspawn& m) {
  auto w = Start(Kind::Unspawn);
  w.VarU64(m.id);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const Vars& m) {
  auto w = Start(Kind::Vars);
  w.VarU64(m.id);
  // At most one entry for each possible part and index pair; the product must fit the 16-bit
  // count.
  const std::size_t n = std::min(m.entries.size(), kMaxParts * kMaxValues);
  w.U16(static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    w.U8(m.entries[i].part);
    w.U8(m.entries[i].index);
    WriteValue(w, m.entries[i].value);
  }
  return w.Take();
}

std::vector<std::uint8_t> Encode(const HostCall& m) {
  auto w = Start(Kind::HostCall);
  WriteCall(w, m);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const PeersCall& m) {
  auto w = Start(Kind::PeersCall);
  WriteCall(w, m);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const CallReply& m) {
  auto w = Start(Kind::CallReply);
  w.U32(m.request);
  w.Bool(m.success);
  // The flag tells the reader whether a value follows, so a reply without one stays distinct from
  // a reply that carries one.
  w.Bool(m.value.has_value());
  if (m.value) WriteValue(w, *m.value);
  return w.Take();
}

// The name is cut to its limit but the payload is written whole, so the caller must keep it within
// kMaxNamedPayload or the receiver refuses the packet.
std::vector<std::uint8_t> Encode(const Named& m) {
  auto w = Start(Kind::Named);
  w.Str8(m.name.substr(0, kMaxNameLength));
  w.U32(static_cast<std::uint32_t>(m.payload.size()));
  w.Bytes(m.payload);
  return w.Take();
}

namespace {

// Velocity: two 12-bit components at 1/64 unit per second (±32) in three bytes.
constexpr float kSpeedScale = 64.0f;

// 1.5 becomes 96 = 0x060, and -1 becomes -64, whose low 12 bits are 0xFC0. The clamp makes 2047 /
// 64, about 31.98, the highest speed; without it a faster value would wrap and change sign.
std::uint32_t QuantiseSpeed12(float v) {
  const float scaled = std::clamp(v * kSpeedScale, -2048.0f, 2047.0f);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(scaled))) & 0xFFFu;
}

float Speed12(std::uint32_t bits) {
  // Moving bit 11 up to the sign position and shifting back copies it downwards: 0xFC0 gives -64,
  // so -1.0.
  const auto signedBits = static_cast<std::int32_t>(bits << 20) >> 20;  // sign-extend 12 bits
  return static_cast<float>(signedBits) / kSpeedScale;
}

void WriteState(ByteWriter& w, const SyncEntry& e) {
  WriteCoord(w, e.position.x);
  WriteCoord(w, e.position.y);
  w.U16(QuantiseAngle(e.rotation));
  // x takes the low 12 bits and y the high 12. A velocity of (1.5, -1) packs to 0xFC0060 and goes
  // out as 60 00 FC.
  const std::uint32_t v = QuantiseSpeed12(e.velocity.x) | (QuantiseSpeed12(e.velocity.y) << 12);
  w.U8(static_cast<std::uint8_t>(v));
  w.U8(static_cast<std::uint8_t>(v >> 8));
  w.U8(static_cast<std::uint8_t>(v >> 16));
}

// Needs no finite checks, because each field is rebuilt from integers. Rotation comes back in [0,
// 360), so a sent -90 reads as 270.
bool ReadState(ByteReader& r, SyncEntry& e) {
  std::uint16_t rot;
  std::uint8_t v0, v1, v2;
  if (!ReadCoord(r, e.position.x) || !ReadCoord(r, e.position.y) || !r.U16(rot) || !r.U8(v0) ||
      !r.U8(v1) || !r.U8(v2))
    return false;
  const std::uint32_t v = v0 | (v1 << 8) | (static_cast<std::uint32_t>(v2) << 16);
  e.rotation = rot * (360.0f / 65536.0f);
  e.velocity = {Speed12(v & 0xFFFu), Speed12(v >> 12)};
  return true;
}

// Bytes written by WriteState: x, y, rotation, velocity. SyncEntrySize and the count check in
// DecodeBody rely on it, so it must change together with WriteState.
constexpr std::size_t kStateSize = 3 + 3 + 2 + 3;

}  // namespace

// Predicts the encoded size without encoding, counting one byte per 7 bits of id. Id 300 takes 2
// bytes, so a fresh entry is 2 + 11 = 13 bytes and a relayed one, with its age byte, 14.
std::size_t SyncEntrySize(std::uint64_t id, bool relayed) {
  std::size_t idBytes = 1;
  while (id >= 0x80) {
    id >>= 7;
    ++idBytes;
  }
  return idBytes + kStateSize + (relayed ? 1 : 0);
}

// Runs the state through the real writer and reader, so the result holds exactly what a receiver
// will decode, rounding and clamping included. Id and age are copied because WriteState does not
// carry them.
SyncEntry Quantise(const SyncEntry& e) {
  ByteWriter w;
  WriteState(w, e);
  ByteReader r(w.Span());
  SyncEntry q;
  q.id = e.id;
  q.ageMs = e.ageMs;
  ReadState(r, q);
  return q;
}

// Fresh samples (age 0) first without an age byte, then relayed ones with theirs.
std::vector<std::uint8_t> Encode(const Sync& m) {
  // The entry limit applies in list order before the split. Ages 0, 20, 0, 0, 35 give the counts 3
  // and 2, then the three fresh entries and the two relayed ones, each group in its original
  // order.
  auto w = Start(Kind::Sync);
  w.U32(m.timeMs);
  const std::size_t n = std::min(m.entries.size(), kMaxSyncEntries);
  std::size_t fresh = 0;
  for (std::size_t i = 0; i < n; ++i) fresh += m.entries[i].ageMs == 0 ? 1 : 0;
  w.U8(static_cast<std::uint8_t>(fresh));
  w.U8(static_cast<std::uint8_t>(n - fresh));
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < n; ++i) {
      const SyncEntry& e = m.entries[i];
      // Pass 0 takes the entries of age 0 and pass 1 the others, matching the two counts already
      // written.
      if ((e.ageMs == 0) != (pass == 0)) continue;
      w.VarU64(e.id);
      if (pass == 1) w.U8(e.ageMs);
      WriteState(w, e);
    }
  return w.Take();
}

std::vector<std::uint8_t> Encode(const TimePing& m) {
  auto w = Start(Kind::TimePing);
  w.F64(m.clientTime);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const TimePong& m) {
  auto w = Start(Kind::TimePong);
  w.F64(m.clientTime);
  w.F64(m.hostTime);
  return w.Take();
}

std::vector<std::uint8_t> Encode(const Joined&) {
  return Start(Kind::Joined).Take();
}

namespace {

// Two ways to fail: a `break` leads to the general error at the end, while a broken limit returns
// with its own message. `out` is assigned only after the whole body has been read.
bool DecodeBody(ByteReader& r, Kind kind, Message& out, std::string& error) {
  switch (kind) {
    case Kind::Welcome: {
      Welcome m;
      if (!r.U64(m.clientId) || !r.F64(m.hostTime) || !std::isfinite(m.hostTime)) break;
      out = m;
      return true;
    }
    case Kind::Clients: {
      Clients m;
      std::uint8_t n;
      if (!r.U8(n)) break;
      // The one-byte count bounds this allocation at 255 ids.
      m.ids.resize(n);
      bool ok = true;
      for (auto& id : m.ids) ok = ok && r.VarU64(id);
      if (!ok) break;
      out = std::move(m);
      return true;
    }
    case Kind::Spawn: {
      Spawn m;
      std::uint8_t parts;
      if (!r.VarU64(m.id) || !r.VarU64(m.owner) || !r.Bool(m.playerObject) ||
          !r.Str8(m.templateName) || !ReadFinite(r, m.position.x) || !ReadFinite(r, m.position.y) ||
          !ReadFinite(r, m.position.z) || !ReadFinite(r, m.rotation) || !r.U8(parts))
        break;
      if (m.templateName.empty() || m.templateName.size() > kMaxNameLength) {
        error = "bad template name";
        return false;
      }
      if (parts > kMaxParts) {
        error = "too many parts";
        return false;
      }
      m.parts.resize(parts);
      bool ok = true;
      for (auto& p : m.parts) ok = ok && ReadValues(r, p);
      if (!ok) break;
      out = std::move(m);
      return true;
    }
    case Kind::Unspawn: {
      Unspawn m;
      if (!r.VarU64(m.id)) break;
      out = m;
      return true;
    }
    case Kind::Vars: {
      Vars m;
      std::uint16_t n;
      if (!r.VarU64(m.id) || !r.U16(n)) break;
      // An entry takes at least four bytes: part, index and a value of two or more. A count of 5
      // with 19 bytes left is refused before anything is allocated.
      if (n > kMaxParts * kMaxValues || n * 4u > r.Remaining()) {
        error = "bad variable count";
        return false;
      }
      m.entries.resize(n);
      bool ok = true;
      for (auto& e : m.entries) ok = ok && r.U8(e.part) && r.U8(e.index) && ReadValue(r, e.value);
      if (!ok) break;
      out = std::move(m);
      return true;
    }
    case Kind::HostCall: {
      HostCall m;
      if (!ReadCall(r, m)) break;
      out = std::move(m);
      return true;
    }
    case Kind::PeersCall: {
      PeersCall m;
      if (!ReadCall(r, m)) break;
      out = std::move(m);
      return true;
    }
    case Kind::CallReply: {
      CallReply m;
      bool hasValue;
      if (!r.U32(m.request) || !r.Bool(m.success) || !r.Bool(hasValue)) break;
      if (hasValue) {
        NetValue v;
        if (!ReadValue(r, v)) break;
        m.value = std::move(v);
      }
      out = std::move(m);
      return true;
    }
    case Kind::Named: {
      Named m;
      std::uint32_t n;
      if (!r.Str8(m.name) || !r.U32(n)) break;
      if (m.name.empty() || m.name.size() > kMaxNameLength) {
        error = "bad message name";
        return false;
      }
      // Checked before the bytes are read, so a huge claimed length is refused on its own.
      if (n > kMaxNamedPayload) {
        error = "payload too large";
        return false;
      }
      if (!r.Bytes(n, m.payload)) break;
      out = std::move(m);
      return true;
    }
    case Kind::Sync: {
      Sync m;
      std::uint8_t fresh, relayed;
      if (!r.U32(m.timeMs) || !r.U8(fresh) || !r.U8(relayed)) break;
      const std::size_t n = std::size_t(fresh) + relayed;
      // The smallest entry is a one-byte id plus 11 bytes of state, so 10 entries need at least
      // 120 bytes. Age bytes and longer ids are not counted here; the reads below catch a shortage
      // of those.
      if (n > kMaxSyncEntries || n * (1 + kStateSize) > r.Remaining()) {
        error = "bad sync entry count";
        return false;
      }
      m.entries.resize(n);
      bool ok = true;
      for (std::size_t i = 0; i < n && ok; ++i) {
        SyncEntry& e = m.entries[i];
        // The first `fresh` entries carry no age byte, so their ageMs keeps its default.
        ok = r.VarU64(e.id) && (i < fresh || r.U8(e.ageMs)) && ReadState(r, e);
        // A relayed sample of age 0 would encode as a fresh one: not a form any peer sends.
        ok = ok && (i < fresh || e.ageMs != 0);
      }
      if (!ok) break;
      out = std::move(m);
      return true;
    }
    case Kind::TimePing: {
      TimePing m;
      if (!r.F64(m.clientTime) || !std::isfinite(m.clientTime)) break;
      out = m;
      return true;
    }
    case Kind::TimePong: {
      TimePong m;
      if (!r.F64(m.clientTime) || !r.F64(m.hostTime) || !std::isfinite(m.clientTime) ||
          !std::isfinite(m.hostTime))
        break;
      out = m;
      return true;
    }
    // Has no body; Decode's check for trailing bytes refuses a packet that carries one.
    case Kind::Joined:
      out = Joined{};
      return true;
    default:
      error = "unknown message kind";
      return false;
  }
  error = "truncated or malformed";
  return false;
}

}  // namespace

// On false, `error` says why and `out` must be ignored: with trailing bytes it has already been
// filled.
bool Decode(std::span<const std::uint8_t> packet, Message& out, std::string& error) {
  if (packet.empty()) {
    error = "empty packet";
    return false;
  }
  if (packet.size() > kMaxPacketSize) {
    error = "packet too large";
    return false;
  }
  ByteReader r(packet);
  std::uint8_t kind;
  // Cannot fail, since the empty packet was refused above.
  r.U8(kind);
  if (!DecodeBody(r, static_cast<Kind>(kind), out, error)) return false;
  if (!r.AtEnd()) {
    error = "trailing bytes";
    return false;
  }
  return true;
}

}  // namespace eng::wire
