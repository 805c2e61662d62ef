#include "engine/physics/shape_pairing.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace eng::pairing {

// Listed static shapes below this many are paired by Box2D's own loop: finding the dynamic
// shapes costs more than the queries it saves.
constexpr int kMinStaticListed = 64;

struct Quick {
  b2ContactManager* manager;
  b2World* world;
  std::vector<std::uint8_t>* marks;  // by proxy id: a dynamic shape's margin overlaps it
  PairingCount count;
};

// Finds the tree leaf of one child of a fixture.
struct Finder {
  const b2BroadPhase* broadPhase;
  const b2Fixture* fixture;
  int32 child;
  int32 found = b2BroadPhase::e_nullProxy;
  bool QueryCallback(int32 id) {
    const auto* p = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(id));
    if (p->fixture != fixture || p->childIndex != child) return true;
    found = id;
    return false;
  }
};

// Marks every leaf a margin overlaps.
struct Marker {
  std::vector<std::uint8_t>* marks;
  bool QueryCallback(int32 id) {
    if (static_cast<std::size_t>(id) < marks->size()) (*marks)[static_cast<std::size_t>(id)] = 1;
    return true;
  }
};

// Sets the list of moved shapes aside (`putBack` false: the shapes of `going` are left out, as
// their destruction would drop them) or puts it back in front of whatever was listed since.
struct SetAside {
  std::vector<std::int32_t>* saved;
  const std::vector<b2Body*>* going;  // sorted
  bool putBack;
};

}  // namespace eng::pairing

// Box2D's pairing loop for this bridge's own callback type: as a member of the broad phase it
// may read the list of moved shapes, which Box2D keeps to itself. Everything but the skipped
// queries is Box2D's loop as written in its header.
template <>
void b2BroadPhase::UpdatePairs<eng::pairing::Quick>(eng::pairing::Quick* q) {
  auto isStatic = [this](int32 id) {
    const auto* p = static_cast<const b2FixtureProxy*>(m_tree.GetUserData(id));
    return p->fixture->GetBody()->GetType() == b2_staticBody;
  };
  int staticListed = 0;
  int32 maxListed = -1;
  for (int32 i = 0; i < m_moveCount; ++i) {
    const int32 id = m_moveBuffer[i];
    if (id == e_nullProxy) continue;
    maxListed = std::max(maxListed, id);
    if (isStatic(id)) ++staticListed;
  }
  const bool quick = staticListed >= eng::pairing::kMinStaticListed;
  std::vector<std::uint8_t>& marks = *q->marks;
  if (quick) {
    marks.assign(static_cast<std::size_t>(maxListed) + 1, 0);
    for (b2Body* b = q->world->GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
          // The tight box lies inside the leaf's margin, so it finds the leaf.
          eng::pairing::Finder finder{this, f, child};
          m_tree.Query(&finder, f->GetAABB(child));
          if (finder.found == e_nullProxy) continue;
          eng::pairing::Marker marker{&marks};
          m_tree.Query(&marker, m_tree.GetFatAABB(finder.found));
        }
    }
  }

  m_pairCount = 0;
  for (int32 i = 0; i < m_moveCount; ++i) {
    m_queryProxyId = m_moveBuffer[i];
    if (m_queryProxyId == e_nullProxy) continue;
    if (quick && !marks[static_cast<std::size_t>(m_queryProxyId)] && isStatic(m_queryProxyId)) {
      ++q->count.skipped;
      continue;
    }
    ++q->count.queried;
    m_tree.Query(this, m_tree.GetFatAABB(m_queryProxyId));
  }
  for (int32 i = 0; i < m_pairCount; ++i) {
    const b2Pair* pair = m_pairBuffer + i;
    q->manager->AddPair(m_tree.GetUserData(pair->proxyIdA), m_tree.GetUserData(pair->proxyIdB));
  }
  for (int32 i = 0; i < m_moveCount; ++i) {
    const int32 id = m_moveBuffer[i];
    if (id != e_nullProxy) m_tree.ClearMoved(id);
  }
  m_moveCount = 0;
}

// Not a pairing: the same access to the list of moved shapes, used to set it aside while bodies
// are destroyed (see DestroyBodies).
template <>
void b2BroadPhase::UpdatePairs<eng::pairing::SetAside>(eng::pairing::SetAside* a) {
  std::vector<std::int32_t>& saved = *a->saved;
  if (!a->putBack) {
    saved.clear();
    for (int32 i = 0; i < m_moveCount; ++i) {
      const int32 id = m_moveBuffer[i];
      if (id == e_nullProxy) continue;
      const auto* p = static_cast<const b2FixtureProxy*>(m_tree.GetUserData(id));
      if (std::binary_search(a->going->begin(), a->going->end(), p->fixture->GetBody())) continue;
      saved.push_back(id);
    }
    m_moveCount = 0;
    return;
  }
  const std::size_t keep = saved.size();
  for (int32 i = 0; i < m_moveCount; ++i) saved.push_back(m_moveBuffer[i]);
  m_moveCount = 0;
  for (std::int32_t id : saved) BufferMove(id);
  saved.resize(keep);
}

namespace eng {

void DestroyBodies(b2World& world, const std::vector<b2Body*>& bodies,
                   std::vector<std::int32_t>& scratch) {
  if (bodies.empty()) return;
  auto& manager = const_cast<b2ContactManager&>(world.GetContactManager());
  std::vector<b2Body*> going(bodies);
  std::sort(going.begin(), going.end());
  pairing::SetAside aside{&scratch, &going, false};
  manager.m_broadPhase.UpdatePairs(&aside);
  for (b2Body* b : bodies) world.DestroyBody(b);
  aside.putBack = true;
  manager.m_broadPhase.UpdatePairs(&aside);
}

PairingCount PairListedShapes(b2World& world, bool literal, std::vector<std::uint8_t>& scratch) {
  auto& manager = const_cast<b2ContactManager&>(world.GetContactManager());
  if (literal) {
    manager.FindNewContacts();
    return {};
  }
  pairing::Quick q{&manager, &world, &scratch, {}};
  manager.m_broadPhase.UpdatePairs(&q);
  return q.count;
}

}  // namespace eng
