#pragma once
// MatchBots: the host's bots in a match. They fill the places the people leave: the host asks
// for `wanted` bots beside itself, and each person who joins takes a bot's place, which it gives
// back when it leaves (never more than the match's places in all). Each bot is a player tank of
// the host's own, spawned as a player object, so that clients see it as a player's tank; its
// name ("Bot 1", in the host's language) and skin travel with it.
//
// Bots are numbered from 1; the highest number leaves first and a new one takes the lowest free.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/base/bot_choice.h"

namespace eng {
class NetworkSession;
class SceneObject;
}  // namespace eng

namespace game {

class MatchBots {
 public:
  int wanted = 0;
  BotSkill skill = BotSkill::Normal;

  // Host: adds or removes bots until their number fits the people now in the match.
  void Update(eng::NetworkSession& net, int maxPlayers);
  // The bots in the match now.
  int Count() const;
  // The number of bots the people in the match leave room for.
  static int Fitting(int wanted, int people, int maxPlayers);
  // "Bot N" in the host's language.
  static std::string Name(int number);

 private:
  struct Entry {
    int number = 0;
    eng::Ref<eng::SceneObject> tank;
  };
  bool Add(eng::NetworkSession& net, int number, int maxPlayers);
  void Prune();
  std::vector<Entry> bots_;  // by number
};

}  // namespace game
