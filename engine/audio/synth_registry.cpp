/*
 * Keeps named sound recipes in one process-wide table and runs them on request. Names, views and
 * recipes share an index, so every addition must extend all three.
 */
#include <deque>
#include <utility>

#include "engine/audio/synth.h"

namespace eng::synth {

namespace {

struct Registry {
  std::deque<std::string> names;  // a deque keeps them in place for the views handed out
  std::vector<std::string_view> views;
  std::vector<Recipe> recipes;
};

Registry& Effects() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterEffect(std::string name, Recipe recipe) {
  Registry& r = Effects();
  for (std::size_t i = 0; i < r.names.size(); ++i)
    if (r.names[i] == name) {
      // Replacing only the recipe leaves the name, and the view into it, as they were.
      r.recipes[i] = std::move(recipe);
      return;
    }
  r.names.push_back(std::move(name));
  r.recipes.push_back(std::move(recipe));
  r.views.emplace_back(r.names.back());
}

const std::vector<std::string_view>& EffectNames() {
  return Effects().views;
}

std::vector<std::int16_t> Synthesize(std::string_view name, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) return {};
  const Registry& r = Effects();
  for (std::size_t i = 0; i < r.names.size(); ++i)
    if (r.names[i] == name)
      return r.recipes[i] ? r.recipes[i](sampleRate) : std::vector<std::int16_t>{};
  // An unknown name gives no samples, just like an empty recipe or a rate outside 8000 to 192000.
  return {};
}

}  // namespace eng::synth
