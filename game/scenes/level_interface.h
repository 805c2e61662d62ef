#pragma once
// The level scene's interface on the scene's canvas: the heads-up display, the story and
// multiplayer menus, the lobby and loading screens, the score table and the empty touch scheme
// panels. Texts hold "#key" references that the UIController's first SetMenu translates.
//
// Layout, in canvas units of the 1920x1080 reference: the display keeps to the screen edges
// (score and ammunition top left, keys and the pause button top right, the deathmatch clock and
// the boss bar top centre, hints bottom centre); menus are centred cards over a dimmed game;
// in a multiplayer game the menu card sits left of centre and the score table right of it.
namespace eng {
class Scene;
}

namespace game {

class UIController;

// Builds the interface and hands every element to `ui` (its fields), binding the buttons to its
// handlers. Call once while the scene is built, after `ui` is added and before its OnCreate
// (the scene's build runs that after the whole recipe). Everything starts hidden except the
// touch scheme panels' holder, which the first SetMenu sets. The canvas owns the elements;
// the speed and boss bars are scene objects of their own under the UIController's object.
void BuildLevelInterface(eng::Scene& scene, UIController& ui);

}  // namespace game
