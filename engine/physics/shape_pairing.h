#pragma once
// Pairing the shapes Box2D's broad phase lists as moved (made, moved out of their margin or
// touched since the last pairing) into new contacts, as b2ContactManager::FindNewContacts does:
// the same contacts, made in the same order.
//
// Box2D queries its tree once for every listed shape. A static shape's query finds only pairs
// that can never touch unless a dynamic shape is near it, so a static shape no dynamic shape's
// margin overlaps skips its query: what it would have found is dropped by Box2D unseen (two
// shapes of one body, or two bodies of which none is dynamic). A level's load lists thousands of
// new static shapes and a few hundred dynamic ones; each dynamic shape asks the tree for its
// static neighbours instead.
#include <cstdint>
#include <vector>

class b2Body;
class b2World;

namespace eng {

struct PairingCount {
  int queried = 0;  // listed shapes whose tree query ran
  int skipped = 0;  // static shapes whose query was skipped
};

// Pairs the listed shapes of `world` and empties the list. `literal`: Box2D's own pairing, every
// listed shape queried. `scratch` is working memory kept between calls.
PairingCount PairListedShapes(b2World& world, bool literal, std::vector<std::uint8_t>& scratch);

// Destroys `bodies` as b2World::DestroyBody does one by one, with Box2D's list of moved shapes set
// aside meanwhile: Box2D looks for every shape it destroys in that list, which after a load holds
// every shape made since the last step, so destroying thousands costs their product. The list
// comes back as Box2D would leave it: the same shapes in the same order, those destroyed gone.
// `scratch` is working memory kept between calls.
void DestroyBodies(b2World& world, const std::vector<b2Body*>& bodies,
                   std::vector<std::int32_t>& scratch);

}  // namespace eng
