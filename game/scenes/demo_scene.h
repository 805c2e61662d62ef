#pragma once
// The renderer's show scene (`tanks --demo`): a walled yard with lava, props and pickups, tanks in
// four skins driving about with track marks and dust, a bullet bouncing with its trail, a barrel
// blowing up now and then, and a camera gliding after the blue tank. No physics, no rules: it
// exists to see the art at a glance and to take screenshots of it.
namespace eng {
class Scene;
}

namespace game {

void BuildDemoScene(eng::Scene& scene);

}  // namespace game
