// Networked objects: spawning before and after a client joins, player objects, spawn and
// destroy handlers, unspawning, and ids that never name a new object after the old one went.
#include "engine/core/log.h"
#include "net_fixture.h"

namespace eng::test {
namespace {

// These tests spawn, unspawn and destroy objects on the host and then look for the effect on the
// clients. An object is matched between peers by its network id, since each scene holds its own
// copy, so ids are saved before an object goes away. Host-side results are checked at once, while
// client-side ones are waited for by pumping. Ownership follows the client ids given by the order
// of joining: 0 is the host, 1 is a and 2 is b.
TEST_F(NetTest, PlayerObjectsForEveryClientOnEveryPeer) {
  StartHost();
  Join(a);
  Join(b);
  // Client 2 joined last, so its player object is the one to wait for.
  ASSERT_TRUE(PumpUntil([&] { return a.net->PlayerObject(2) && b.net->PlayerObject(2); }));
  for (Peer* p : {&host, &a, &b}) {
    EXPECT_EQ(p->Tagged("Player").size(), 3u);
    for (std::uint64_t c : {0, 1, 2}) {
      NetworkedObject* o = p->net->PlayerObject(c);
      ASSERT_NE(o, nullptr) << "client " << c;
      EXPECT_TRUE(o->IsPlayerObject());
      EXPECT_EQ(o->OwnerClientId(), c);
      // Being the local player and being the owner both depend on who asks: for c = 1 they hold on
      // a and on no other peer.
      EXPECT_EQ(o->IsLocalPlayer(), c == p->net->LocalClientId());
      EXPECT_EQ(o->IsOwner(), c == p->net->LocalClientId());
    }
  }
  EXPECT_EQ(host.net->PlayerObject(1)->NetworkId(), a.net->PlayerObject(1)->NetworkId());
}

// A host may drive more player tanks than its own (bots): clients see each as a player's tank,
// and the host's own stays its local player on every peer.
TEST_F(NetTest, AHostsSecondPlayerObjectLeavesItsOwnTheLocalPlayer) {
  StartHost();
  Join(a);
  NetworkedObject* own = host.net->PlayerObject(0);
  ASSERT_NE(own, nullptr);
  SceneObject* extra = host.scene->Instantiate("Player");
  ASSERT_TRUE(host.net->SpawnAsPlayerObject(*extra->Get<NetworkedObject>(), 0));
  // Saved now because the id is still needed to look for the copy after the object is unspawned.
  const std::uint64_t extraId = extra->Get<NetworkedObject>()->NetworkId();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(extraId) != nullptr; }));
  EXPECT_EQ(host.net->PlayerObject(0), own);
  EXPECT_TRUE(own->IsLocalPlayer());
  EXPECT_FALSE(extra->Get<NetworkedObject>()->IsLocalPlayer());
  EXPECT_TRUE(extra->Get<NetworkedObject>()->IsOwner());
  NetworkedObject* copy = a.net->FindObject(extraId);
  EXPECT_TRUE(copy->IsPlayerObject());
  EXPECT_FALSE(copy->IsLocalPlayer());
  EXPECT_EQ(a.net->PlayerObject(0)->NetworkId(), own->NetworkId());
  EXPECT_TRUE(a.net->PlayerObject(1)->IsLocalPlayer());
  // Gone again, the extra leaves the host's own entry alone.
  host.net->Unspawn(*extra->Get<NetworkedObject>());
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(extraId) == nullptr; }));
  EXPECT_EQ(host.net->PlayerObject(0), own);
  ASSERT_NE(a.net->PlayerObject(0), nullptr);
  EXPECT_EQ(a.net->PlayerObject(0)->NetworkId(), own->NetworkId());
}

TEST_F(NetTest, ClientConnectedCallbackSeesEverySpawnSoFar) {
  StartHost();
  NetworkedObject& early = HostTank();
  std::size_t objectsSeen = 0;
  bool ownPlayer = false;
  // Subscribed before joining, since the callback fires during the join. The counts are taken
  // inside it, so spawns that arrive later cannot hide a callback that came too early.
  a.net->OnClientConnected.Subscribe([&](std::uint64_t id) {
    objectsSeen = a.net->SpawnedObjects().size();
    ownPlayer = a.net->PlayerObject(id) && a.net->PlayerObject(id)->IsLocalPlayer();
  });
  Join(a);
  EXPECT_EQ(objectsSeen, 3u);  // the host's player, the tank, its own player
  EXPECT_TRUE(ownPlayer);
  EXPECT_NE(a.net->FindObject(early.NetworkId()), nullptr);
  EXPECT_EQ(a.net->ConnectedClients(), (std::vector<std::uint64_t>{0, 1}));
}

TEST_F(NetTest, SpawnsBeforeAndAfterAJoinReachEveryClientInOrder) {
  StartHost(false);
  NetworkedObject& early = HostTank(0, {1, 2, 0});
  Join(a);
  // Spawned between the two joins, so a hears of it while connected and b only on joining; both
  // must end with the same order. Owner 1 is valid only because a has joined by now.
  NetworkedObject& late = HostTank(1, {3, 4, 0});
  Join(b);
  ASSERT_TRUE(PumpUntil(
      [&] { return a.net->FindObject(late.NetworkId()) && b.net->FindObject(late.NetworkId()); }));
  for (Peer* p : {&a, &b}) {
    const auto objects = p->net->SpawnedObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->NetworkId(), early.NetworkId());
    EXPECT_EQ(objects[1]->NetworkId(), late.NetworkId());
    EXPECT_EQ(objects[0]->Object().Position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(objects[1]->OwnerClientId(), 1u);
    EXPECT_EQ(objects[1]->Object().TemplateName(), "Tank");
  }
  EXPECT_TRUE(a.net->FindObject(late.NetworkId())->IsOwner());
  EXPECT_FALSE(b.net->FindObject(late.NetworkId())->IsOwner());
}

TEST_F(NetTest, CopiesAreSpawnedBeforeTheirCreationCallsRun) {
  struct SeesSpawn : Behaviour {
    bool spawnedAtCreate = false;
    void OnCreate() override { spawnedAtCreate = Get<NetworkedObject>()->IsSpawned(); }
  };
  // Registered on both peers, because the client builds its copy from its own template of that
  // name.
  a.scene->Templates().Register("Watcher", [](SceneObject& o) {
    o.Add<NetworkedObject>();
    o.Add<SeesSpawn>();
  });
  host.scene->Templates().Register("Watcher", [](SceneObject& o) {
    o.Add<NetworkedObject>();
    o.Add<SeesSpawn>();
  });
  StartHost(false);
  Join(a);
  auto* o = host.scene->Instantiate("Watcher");
  ASSERT_TRUE(o->Get<NetworkedObject>()->Spawn());
  const std::uint64_t id = o->Get<NetworkedObject>()->NetworkId();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(id) != nullptr; }));
  // Only the client's copy is checked: on the host the object is made before Spawn is called on
  // it.
  EXPECT_TRUE(a.net->FindObject(id)->Object().Get<SeesSpawn>()->spawnedAtCreate);
}

TEST_F(NetTest, SpawnAndDestroyHandlersServeAPool) {
  // The client's pool: inactive "Tank" copies made in advance.
  std::vector<SceneObject*> pool;
  for (int i = 0; i < 2; ++i) {
    SceneObject* o = a.scene->Instantiate("Tank");
    o->SetActive(false);
    pool.push_back(o);
  }
  int given = 0, taken = 0;
  a.net->RegisterSpawnHandler(
      "Tank",
      [&](Vec3 at, float rot) -> NetworkedObject* {
        // Takes the first inactive object and places it before switching it on, so it never
        // appears at its old position.
        for (SceneObject* o : pool)
          if (!o->ActiveSelf()) {
            o->SetPosition(at);
            o->SetRotation(rot);
            o->SetActive(true);
            ++taken;
            return o->Get<NetworkedObject>();
          }
        // Reached only when both pooled objects are in use.
        return nullptr;
      },
      [&](NetworkedObject& no) {
        // Switching the object off is what returns it to the pool, since the spawn handler looks
        // for inactive ones.
        no.Object().SetActive(false);
        ++given;
      });
  StartHost(false);
  Join(a);
  NetworkedObject& t = HostTank(0, {5, 6, 0});
  ASSERT_TRUE(PumpUntil([&] { return taken == 1; }));
  NetworkedObject* copy = a.net->FindObject(t.NetworkId());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Object().Position(), (Vec3{5, 6, 0}));
  EXPECT_EQ(a.scene->ObjectCount(), 2u);  // nothing new was made

  ASSERT_TRUE(host.net->Unspawn(t));
  EXPECT_FALSE(t.IsSpawned());
  EXPECT_FALSE(t.Object().IsDestroyed());  // the host's object stays
  ASSERT_TRUE(PumpUntil([&] { return given == 1; }));
  EXPECT_EQ(a.net->FindObject(t.NetworkId()), nullptr);
  // pool[0] is the one that was handed out, being the first inactive object in the list.
  EXPECT_FALSE(pool[0]->IsDestroyed());
}

TEST_F(NetTest, DestroyingASpawnedObjectOnTheHostRemovesTheCopies) {
  StartHost(false);
  Join(a);
  NetworkedObject& t = HostTank();
  // Read before the destroy below, after which t may no longer be used.
  const std::uint64_t id = t.NetworkId();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(id) != nullptr; }));
  host.scene->Destroy(t.Object());
  Pump();
  EXPECT_EQ(host.net->FindObject(id), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(id) == nullptr; }));
  Pump(2);
  EXPECT_TRUE(a.Tagged("Tank").empty());
}

TEST_F(NetTest, IdsOfAFreedSlotCarryANewGeneration) {
  StartHost(false);
  Join(a);
  NetworkedObject& first = HostTank();
  const std::uint64_t oldId = first.NetworkId();
  host.net->Unspawn(first);
  NetworkedObject& second = HostTank();
  EXPECT_NE(second.NetworkId(), oldId);
  // The low 32 bits name the slot, which the second tank reuses at once. With those equal and the
  // whole ids different, the change lies in the upper 32 bits, and that is what keeps the old id
  // from finding the new tank.
  EXPECT_EQ(static_cast<std::uint32_t>(second.NetworkId()), static_cast<std::uint32_t>(oldId));
  EXPECT_EQ(host.net->FindObject(oldId), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(second.NetworkId()) != nullptr; }));
  EXPECT_EQ(a.net->FindObject(oldId), nullptr);
  // Payloads with 32 bits of an id find the live object of that slot.
  EXPECT_EQ(host.net->FindObjectByLow32(static_cast<std::uint32_t>(oldId)), &second);
  EXPECT_EQ(host.net->FindObjectByLow32(12345), nullptr);
}

TEST_F(NetTest, LateCallNamingADeadObjectDoesNotReachItsSuccessor) {
  StartHost(false);
  Join(a);
  // Both tanks belong to client 1, so ownership cannot be what stops the late call from reaching
  // the second one.
  NetworkedObject& first = HostTank(1);
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(first.NetworkId()) != nullptr; }));
  Probe* oldCopy = a.net->FindObject(first.NetworkId())->Object().Get<Probe>();
  const std::uint64_t oldId = first.NetworkId();
  auto late = oldCopy->AddOnServer(1, 1);  // in flight while the host reuses the slot
  // There is no pump between the call and this reuse, so the host reads the call only after the
  // second tank has taken the slot.
  host.net->Unspawn(first);
  NetworkedObject& second = HostTank(1);
  // Without a reused slot the rest would prove nothing, so the test stops here if the ids differ
  // in their low half.
  ASSERT_EQ(static_cast<std::uint32_t>(second.NetworkId()), static_cast<std::uint32_t>(oldId));
  // Done also becomes true for a call that failed, so the caller is not left waiting; Success
  // tells the two apart.
  ASSERT_TRUE(PumpUntil([&] { return late.Done(); }));
  EXPECT_FALSE(late.Success());
  EXPECT_TRUE(second.Object().Get<Probe>()->calls.empty());
}

TEST_F(NetTest, ClientsCannotSpawnOrUnspawn) {
  StartHost(false);
  Join(a);
  NetworkedObject& t = HostTank();
  ASSERT_TRUE(PumpUntil([&] { return a.net->FindObject(t.NetworkId()) != nullptr; }));
  LogCapture capture;
  // An object of the client's own scene that was never spawned, while the Unspawn below tries a
  // real copy of the host's tank.
  SceneObject* mine = a.scene->Instantiate("Tank");
  EXPECT_FALSE(a.net->Spawn(*mine->Get<NetworkedObject>()));
  EXPECT_FALSE(a.net->Unspawn(*a.net->FindObject(t.NetworkId())));
  EXPECT_TRUE(capture.Contains("only the host spawns"));
  EXPECT_TRUE(capture.Contains("only the host unspawns"));
}

TEST_F(NetTest, SpawnRefusesAnOwnerWhoIsNotConnected) {
  StartHost(false);
  SceneObject* o = host.scene->Instantiate("Tank");
  LogCapture capture;
  // Only the host's own client 0 is connected here, so 5 names nobody.
  EXPECT_FALSE(host.net->Spawn(*o->Get<NetworkedObject>(), 5));
  EXPECT_TRUE(capture.Contains("not connected"));
}

TEST_F(NetTest, OutsideANetworkGameEveryObjectIsLocal) {
  SceneObject* o = host.scene->Instantiate("Tank");
  auto* no = o->Get<NetworkedObject>();
  EXPECT_FALSE(no->IsSpawned());
  // With no session running an object counts as owned, so code that asks IsOwner before acting
  // also runs outside a network game. IsLocalPlayer stays false, so the two must not be swapped
  // for each other.
  EXPECT_TRUE(no->IsOwner());
  EXPECT_FALSE(no->IsLocalPlayer());
  EXPECT_FALSE(no->Spawn());  // no session running
}

}  // namespace
}  // namespace eng::test
