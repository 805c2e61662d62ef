// Fuzzes the networking package's message decoder: any bytes either decode or are refused,
// never read out of bounds; whatever decodes encodes back to a message that decodes to the
// same bytes again (the decoder and encoder agree on the format).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "engine/net/wire.h"

namespace {

std::vector<std::uint8_t> EncodeAny(const eng::wire::Message& m) {
  return std::visit([](const auto& msg) { return eng::wire::Encode(msg); }, m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  eng::wire::Message m;
  std::string error;
  if (!eng::wire::Decode(std::span<const std::uint8_t>(data, size), m, error)) return 0;
  const auto once = EncodeAny(m);
  eng::wire::Message again;
  if (!eng::wire::Decode(once, again, error)) std::abort();
  if (EncodeAny(again) != once) std::abort();
  return 0;
}
