#pragma once
// What the host chose for bots: how many of the match's empty places they may fill and how
// well they play. Set by the host page of the menu or by `--bots` and `--bot-skill`; read by the
// match flow when the host starts.
#include <optional>
#include <string_view>

namespace game {

enum class BotSkill { Easy, Normal, Hard };

struct BotChoice {
  static constexpr int kMaxBots = 3;  // a match has four places, the host takes one
  static inline int count = 0;
  static inline BotSkill skill = BotSkill::Normal;

  // "easy", "normal" or "hard"; nothing for another word.
  static std::optional<BotSkill> SkillFromName(std::string_view name) {
    if (name == "easy") return BotSkill::Easy;
    if (name == "normal") return BotSkill::Normal;
    if (name == "hard") return BotSkill::Hard;
    return std::nullopt;
  }
};

}  // namespace game
