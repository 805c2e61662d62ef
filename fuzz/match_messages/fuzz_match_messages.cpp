// The first byte picks the message; the rest is its payload.
//   0: "OnGameStart": the line split, the deathmatch start read against the map list, and the
//      split line written back and split again unchanged.
//   1: "MakeExplode": a request is accepted only at 12 bytes with finite, bounded coordinates,
//      and writes back to the same bytes.
//   2: the clock text of a double, and the result of the scores the bytes make.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/multiplayer/match_messages.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void GameStart(std::span<const std::uint8_t> payload) {
  using namespace game::match;
  static const std::vector<std::string> maps{"arena", "crossroads", "pillars"};
  const std::vector<std::string> parts = SplitGameStartLine(payload);
  Check(!parts.empty());
  for (const std::string& p : parts) {
    Check(p.find('\n') == std::string::npos && p.find(';') == std::string::npos);
    const float t = ReadGameTime(p);
    Check(std::isfinite(t) && t >= 0 && t <= kMaxGameTime);
  }
  Check(SplitGameStartLine(BuildGameStartPayload(parts)) == parts);
  std::string why;
  if (const auto start = ReadDeathmatchStart(parts, maps, why)) {
    Check(IsSafeMapName(start->map));
    Check(start->gameTime >= 0 && start->gameTime <= kMaxGameTime);
  } else {
    Check(!why.empty());
  }
}

void MakeExplode(std::span<const std::uint8_t> payload) {
  using namespace game::match;
  std::string why;
  const auto request = ReadMakeExplode(payload, why);
  if (!request) {
    Check(!why.empty());
    return;
  }
  Check(payload.size() == kMakeExplodeSize);
  Check(std::isfinite(request->x) && std::isfinite(request->y));
  Check(std::abs(request->x) <= kMaxCoordinate && std::abs(request->y) <= kMaxCoordinate);
  const auto back = BuildMakeExplodePayload(*request);
  Check(back.size() == payload.size() &&
        std::memcmp(back.data(), payload.data(), payload.size()) == 0);
}

void ClockAndResult(std::span<const std::uint8_t> payload) {
  using namespace game::match;
  if (payload.size() >= sizeof(double)) {
    double left = 0;
    std::memcpy(&left, payload.data(), sizeof left);
    if (const auto text = TimerText(left)) {
      const std::size_t colon = text->find(':');
      Check(colon != std::string::npos && colon > 0 && text->size() == colon + 3);
      Check(std::atoi(text->c_str() + colon + 1) < 60);
    }
    payload = payload.subspan(sizeof(double));
  }
  std::vector<int> scores;
  for (std::uint8_t b : payload) scores.push_back(static_cast<int>(b) - 8);
  if (const auto winner = DeathmatchWinner(scores)) {
    Check(*winner < scores.size());
    for (std::size_t i = 0; i < scores.size(); ++i)
      if (i != *winner) Check(scores[i] < scores[*winner]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> payload(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      GameStart(payload);
      break;
    case 1:
      MakeExplode(payload);
      break;
    default:
      ClockAndResult(payload);
      break;
  }
  return 0;
}
