// The aim choice with few rays gives exactly the answer of the rule as written, which asks every
// tank's ray, on many random crowds; so does a list of only the tanks under the limit.
#include <gtest/gtest.h>

#include <random>

#include "engine/math/angles.h"
#include "game/actors/bullet.h"

namespace game {
namespace bullet_aim_choice_test {

TEST(AimChoice, TheFastFormAgreesWithTheLiteralOneOnRandomCrowds) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<float> coord(-12, 12);
  std::uniform_int_distribution<int> count(0, 12);
  std::bernoulli_distribution seen(0.6);
  int turned = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<Bullet::AimCandidate> tanks(static_cast<std::size_t>(count(rng)));
    std::vector<bool> visible;
    for (auto& t : tanks) {
      t.offset = {coord(rng), coord(rng)};
      // Some crowds put tanks at exactly equal turns, to check the tie rule.
      if (round % 7 == 0 && &t != &tanks.front()) t.offset = tanks.front().offset * 2.0f;
      visible.push_back(seen(rng));
    }
    const eng::Vec2 flight{coord(rng), coord(rng)};
    const float limit = round % 3 == 0 ? 180.0f : 15.0f;
    int asked = 0;
    auto ask = [&](std::size_t i) {
      ++asked;
      return static_cast<bool>(visible[i]);
    };
    const eng::Vec2 literal = Bullet::ChooseAim(tanks, flight, limit, ask, true);
    const int literalAsks = asked;
    asked = 0;
    const eng::Vec2 fast = Bullet::ChooseAim(tanks, flight, limit, ask, false);
    ASSERT_EQ(literal, fast) << "round " << round;
    EXPECT_LE(asked, literalAsks);
    // A ricochet lists only the tanks under the limit: the same answer.
    std::vector<Bullet::AimCandidate> under;
    std::vector<bool> underSeen;
    for (std::size_t i = 0; i < tanks.size(); ++i)
      if (eng::AngleBetween(flight, tanks[i].offset) < limit) {
        under.push_back(tanks[i]);
        underSeen.push_back(visible[i]);
      }
    ASSERT_EQ(Bullet::ChooseAim(
                  under, flight, limit,
                  [&](std::size_t i) { return static_cast<bool>(underSeen[i]); }, false),
              literal)
        << "round " << round;
    turned += literal.SqrLength() > 0;
  }
  EXPECT_GT(turned, 1000) << "the crowds exercised turns, not only refusals";
}

TEST(AimChoice, TheTurnMustBeStrictlyUnderTheLimit) {
  const std::vector<Bullet::AimCandidate> tanks = {{{1, 1}, nullptr}};  // 45 degrees off +x
  auto all = [](std::size_t) { return true; };
  EXPECT_EQ(Bullet::ChooseAim(tanks, {1, 0}, 45.0f, all), eng::Vec2{});
  EXPECT_EQ(Bullet::ChooseAim(tanks, {1, 0}, 45.01f, all), (eng::Vec2{1, 1}));
}

}  // namespace bullet_aim_choice_test
}  // namespace game
