// The level document: loading by every route, the entities and their records, saving, and the
// round trips through text and the byte form.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/math/angles.h"
#include "game/actors/key.h"
#include "game/actors/power_up.h"
#include "game/actors/spawn_point.h"
#include "game/actors/tank_controller.h"
#include "game/navigation/nav_mesh.h"
#include "level_fixture.h"
#include "tests/support/scratch_folder.h"

namespace game {
namespace {

using TileType = LevelManager::TileType;
using testing::LevelScene;
using testing::LevelText;

// Every entity kind, with records, positions and rotations (90 degrees for the player).
const char* kEntities = R"([
  {"tag":"Player","position":{"x":1.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0.70710677,"w":0.70710677},"data":"False,True,False,False,"},
  {"tag":"Enemy","position":{"x":6.5,"y":2.5,"z":0},"rotation":{"x":0,"y":0,"z":1,"w":0},"data":"True,False,False,True,"},
  {"tag":"Boss","position":{"x":4,"y":3,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":""},
  {"tag":"Checkpoint","position":{"x":7.5,"y":3.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"ignored"},
  {"tag":"PowerUp","position":{"x":3.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"BULLET,3"},
  {"tag":"Key","position":{"x":2.5,"y":3.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Yellow"},
  {"tag":"NavMesh","position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"{\"points\":[{\"position\":{\"x\":1.5,\"y\":1.5},\"connections\":[1]},{\"position\":{\"x\":6.5,\"y\":1.5},\"connections\":[]}]}"},
  {"tag":"Respawn","position":{"x":5.5,"y":1.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"PowerUp;False;10;1;True;False;True;True;2"}
])";

// A 9 by 5 level walled on all sides, with lava, spikes, barrels and other pieces inside and one
// entity of each kind. Tests that count on eight entities depend on this text.
std::string FullLevel() {
  return LevelText(9, 5, {"WWWWWWWWW", "WEEsELEEW", "WEBEgEREW", "WEEEWEEEW", "WWWWWWWWW"},
                   kEntities);
}

TEST(LevelDocument, TheExampleGridLaysRowsBottomFirst) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(3, 2, {"WLW", "WEW"})));
  // The expected array is indexed by y and then x, so its first row is the first text row, the one
  // at y 0.
  const TileType expected[2][3] = {{TileType::SOLID, TileType::LAVA, TileType::SOLID},
                                   {TileType::SOLID, TileType::EMPTY, TileType::SOLID}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.level->GetTile(x, y), expected[y][x]) << x << "," << y;
}

TEST(LevelDocument, ShortRowsAndMissingRowsAreEmpty) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(4, 3, {"W"})));
  EXPECT_EQ(s.level->size, (Vector2Int{4, 3}));
  // The first cell holds the only tile given. The opposite corner lies beyond both the short row
  // and the last row present, yet within the declared size of 4 by 3.
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::SOLID);
  EXPECT_EQ(s.level->GetTile(3, 2), TileType::EMPTY);
  // The writer always writes full rows.
  const eng::Json doc = s.level->ConvertToJson();
  EXPECT_EQ(doc["tiles"], eng::Json::array({"WEEE", "EEEE", "EEEE"}));
}

TEST(LevelDocument, ReadersIgnoreExtraMembersAndAcceptAnyNumber) {
  LevelScene s;
  // The width is written as 2.0 and must still read as the integer 2. Members unknown to the
  // reader appear at the top, in the vectors and in the entity, and none of them may stop the
  // load.
  ASSERT_TRUE(s.level->LoadFromString(
      R"({"name":"x","size":{"x":2.0,"y":1,"w":9},"offset":{"x":1,"y":0,"z":0,"q":1},"tiles":["WW"],
          "entities":[{"tag":"Key","position":{"x":1,"y":2,"z":3,"t":4},"rotation":{"x":0,"y":0,"z":0,"w":1},"extra":1}]})"));
  EXPECT_EQ(s.level->size, (Vector2Int{2, 1}));
  EXPECT_EQ(s.level->offset, (Vector3Int{1, 0, 0}));
  ASSERT_EQ(s.level->FindEntities().size(), 1u);
  EXPECT_EQ(s.level->FindEntities()[0]->Position(), (eng::Vec3{1, 2, 3}));
}

TEST(LevelDocument, EntitiesAreMadeFromTheirTemplatesWithTheirRecords) {
  LevelScene s;
  int loaded = 0;
  s.level->OnLevelLoaded.Subscribe([&] { ++loaded; });
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  EXPECT_EQ(loaded, 1);
  const auto entities = s.level->FindEntities();
  ASSERT_EQ(entities.size(), 8u);
  // The document lists its entities in the same tag order that FindEntities uses, so index i means
  // the same entity in the text, in these tables and in the checks below.
  const char* tagOrder[] = {"Player",  "Enemy", "Boss",    "Checkpoint",
                            "PowerUp", "Key",   "NavMesh", "Respawn"};
  // Names come from the templates and can differ from the tags: Respawn makes a SpawnPoint, Player
  // makes a PlayerTank.
  const char* names[] = {"PlayerTank", "EnemyTank", "BossTank", "Checkpoint",
                         "PowerUp",    "Key",       "NavMesh",  "SpawnPoint"};
  for (std::size_t i = 0; i < entities.size(); ++i) {
    EXPECT_EQ(entities[i]->Tag(), tagOrder[i]);
    EXPECT_EQ(entities[i]->Name(), names[i]);
    EXPECT_EQ(entities[i]->Parent(), s.level->entitiesParent.Get());
  }
  auto* player = entities[0]->Get<TankController>();
  EXPECT_EQ(player->powerUps, (std::array<bool, 4>{false, true, false, false}));
  // A turn about z has the quaternion z = sin(a/2), w = cos(a/2). Equal parts of 0.70710677
  // therefore mean 90 degrees, and z 1 with w 0 means 180. AngleDelta compares the angles without
  // minding a full turn between them.
  EXPECT_NEAR(eng::AngleDelta(entities[0]->Rotation(), 90), 0, 1e-3f);
  EXPECT_EQ(entities[0]->Position(), (eng::Vec3{1.5f, 1.5f, 0}));
  EXPECT_NEAR(eng::AngleDelta(entities[1]->Rotation(), 180), 0, 1e-3f);
  auto* power = entities[4]->Get<PowerUp>();
  EXPECT_EQ(power->powerUp, TankController::PowerUp::BULLET);
  EXPECT_EQ(power->multiplier, 3);
  EXPECT_EQ(entities[5]->Get<Key>()->keyType, Gate::KeyType::Yellow);
  auto* nav = entities[6]->Get<NavMesh>();
  ASSERT_EQ(nav->points.size(), 2u);
  EXPECT_EQ(nav->points[0].connections, std::vector<std::int32_t>{1});
  auto* spawn = entities[7]->Get<SpawnPoint>();
  EXPECT_EQ(spawn->spawnType, SpawnPoint::SpawnType::PowerUp);
  // The record's sixth field is False, which is the speed flag, and its ninth is the player id 2.
  EXPECT_FALSE(spawn->powerUpSpeed);
  EXPECT_EQ(spawn->spawnPlayerId, 2);
}

TEST(LevelDocument, ACheckpointIsWrittenWithoutDataAndABossRecordIsIgnored) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  const eng::Json doc = s.level->ConvertToJson();
  int checkpoints = 0;
  for (const eng::Json& e : doc["entities"]) {
    if (e["tag"] == "Checkpoint") {
      ++checkpoints;
      // The loaded checkpoint had a data text, so this also shows that the text is dropped and not
      // carried over into the saved document.
      EXPECT_FALSE(e.contains("data"));
    }
  }
  // Without this count the loop would pass just as well if no checkpoint had been written.
  EXPECT_EQ(checkpoints, 1);
  LevelScene boss;
  EXPECT_TRUE(boss.level->LoadFromString(testing::LevelText(
      1, 1, {},
      R"([{"tag":"Boss","position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"any;text,at all"}])")));
}

TEST(LevelDocument, CheckpointAndBossIgnoreADataThatIsNotAString) {
  for (const char* tag : {"Checkpoint", "Boss"})
    for (const char* data : {"7", "null", "[1]", "{\"a\":1}"}) {
      // A fresh scene for each pair of tag and data, so the count of one tagged object below
      // belongs to this load alone.
      LevelScene s;
      eng::LogCapture log;
      const std::string entity =
          std::string(R"([{"tag":")") + tag +
          R"(","position":{"x":1,"y":1,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":)" +
          data + "}]";
      EXPECT_TRUE(s.level->LoadFromString(testing::LevelText(2, 2, {}, entity)))
          << tag << " " << data;
      EXPECT_EQ(s.scene->FindAllWithTag(tag).size(), 1u) << tag << " " << data;
      EXPECT_EQ(log.ErrorCount(), 0) << tag << " " << data;
    }
  // A tag that reads its record still refuses one that is not text.
  LevelScene s;
  eng::LogCapture log;
  // A Key does read its record, so a number in place of text makes the whole load fail.
  EXPECT_FALSE(s.level->LoadFromString(testing::LevelText(
      2, 2, {},
      R"([{"tag":"Key","position":{"x":1,"y":1,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":7}])")));
}

TEST(LevelDocument, TheBossIsWrittenWithItsOwnRecord) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  const eng::Json doc = s.level->ConvertToJson();
  int bosses = 0;
  for (const eng::Json& e : doc["entities"])
    if (e["tag"] == "Boss") {
      ++bosses;
      // The boss keeps its data member with an empty text, unlike the checkpoint, which has no
      // such member.
      EXPECT_EQ(e["data"], "");
    }
  EXPECT_EQ(bosses, 1);
}

TEST(LevelDocument, MembersAreWrittenInTheirOrder) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  const eng::Json doc = s.level->ConvertToJson();
  std::vector<std::string> keys;
  // Iterating gives the members in the order the JSON object keeps them. The check needs an object
  // type that preserves insertion: sorted keys would put "entities" first.
  for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"size", "offset", "tiles", "entities"}));
  keys.clear();
  const eng::Json& e = doc["entities"][0];
  for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"tag", "position", "rotation", "data"}));
}

// Compares two levels: same grid, same entities with the same records, places and turns.
void ExpectSameLevel(LevelScene& a, LevelScene& b) {
  EXPECT_EQ(a.level->size, b.level->size);
  EXPECT_EQ(a.level->offset, b.level->offset);
  EXPECT_EQ(a.level->tiles, b.level->tiles);
  const auto ea = a.level->FindEntities(), eb = b.level->FindEntities();
  // The index below runs over both lists, so unequal sizes must stop here. An ASSERT leaves only
  // this helper, and the calling test goes on.
  ASSERT_EQ(ea.size(), eb.size());
  for (std::size_t i = 0; i < ea.size(); ++i) {
    EXPECT_EQ(ea[i]->Tag(), eb[i]->Tag());
    EXPECT_EQ(ea[i]->Position(), eb[i]->Position());
    EXPECT_NEAR(eng::AngleDelta(ea[i]->Rotation(), eb[i]->Rotation()), 0, 1e-4f);
  }
  // The records are compared here, through the text each entity writes into the document.
  EXPECT_EQ(a.level->ConvertToJson(), b.level->ConvertToJson());
}

TEST(LevelDocument, TextRoundTripRebuildsTheSameLevel) {
  LevelScene first, second;
  ASSERT_TRUE(first.level->LoadFromString(FullLevel()));
  const std::string text = eng::json::Write(first.level->ConvertToJson());
  ASSERT_TRUE(second.level->LoadFromString(text));
  ExpectSameLevel(first, second);
  // Writing the second level again must give the same text, so nothing drifts when a level is
  // saved and loaded repeatedly.
  EXPECT_EQ(eng::json::Write(second.level->ConvertToJson()), text);
}

TEST(LevelDocument, TextRoundTripKeepsTheWrittenTextOfTheLevel) {
  // A level as the writer writes it comes back character for character.
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  const std::string written = eng::json::Write(s.level->ConvertToJson());
  LevelScene again;
  ASSERT_TRUE(again.level->LoadFromString(written));
  EXPECT_EQ(eng::json::Write(again.level->ConvertToJson()), written);
  EXPECT_NE(written.find("\"x\":1.5"), std::string::npos);  // floats are written short
}

TEST(LevelDocument, ByteFormRoundTripRebuildsTheSameLevel) {
  LevelScene first, second;
  ASSERT_TRUE(first.level->LoadFromString(FullLevel()));
  // A negative cell grows the grid to the left and downwards. The byte form then has to carry the
  // offset as well as the larger size.
  first.level->SetTile({-3, -1}, TileType::SPIKE);  // a non-zero offset travels too
  const std::vector<std::uint8_t> bytes = first.level->ConvertToByteArray();
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(LevelManager::IsByteForm(bytes));
  // Passing bytes picks the Load overload for the byte form, not the ones that take a level number
  // or a resource name.
  ASSERT_TRUE(second.level->Load(bytes));
  ExpectSameLevel(first, second);
}

TEST(LevelDocument, FindEntitiesListsTagByTagInSceneOrderWithoutInactiveObjects) {
  LevelScene s;
  // Two Key objects with others between them check the scene order within one tag. Tree is not an
  // entity tag and must be left out.
  const char* tags[] = {"Key", "Respawn", "Player", "Tree", "Key", "Enemy", "Boss", "NavMesh"};
  for (const char* tag : tags) s.scene->CreateObject(tag).SetTag(tag);
  s.scene->CreateObject("off").SetTag("Enemy");
  s.scene->FindByName("off")->SetActive(false);
  std::vector<eng::SceneObject*> expected;
  // The expected list is built the way the method orders it: tag after tag, and within a tag in
  // the order the scene finds the objects.
  for (const std::string& tag : LevelManager::EntityTags()) {
    auto found = s.scene->FindAllWithTag(tag);
    expected.insert(expected.end(), found.begin(), found.end());
  }
  EXPECT_EQ(LevelManager::FindEntities(*s.scene), expected);
  // Eight objects without the Tree make seven. The inactive Enemy is not counted either, and the
  // number also rules out two empty lists comparing equal.
  EXPECT_EQ(expected.size(), 7u);
}

TEST(LevelDocument, InAMatchClientPlayersStayAndSpawnedEntitiesAreUnspawnedAndNotSaved) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  // The match flow's view of the network: the player tank is a client's player object, the
  // enemy is spawned on the network, the rest are plain scene objects.
  eng::SceneObject* player = s.scene->FindWithTag("Player");
  eng::SceneObject* enemy = s.scene->FindWithTag("Enemy");
  std::vector<std::string> unspawned;
  // These hooks are all the level learns about the network here, so the test can act as a match
  // without one. Being spawned keeps an object out of the saved document, and being a client's
  // player object keeps it from being destroyed.
  s.level->network.isSpawned = [&](const eng::SceneObject& o) {
    return &o == player || &o == enemy;
  };
  s.level->network.isClientPlayerObject = [&](const eng::SceneObject& o) { return &o == player; };
  s.level->network.unspawn = [&](eng::SceneObject& o) {
    EXPECT_FALSE(o.IsDestroyed());  // unspawned before it is destroyed
    unspawned.push_back(o.Tag());
  };
  const eng::Json doc = s.level->ConvertToJson();
  // Eight entities less the spawned player and enemy.
  EXPECT_EQ(doc["entities"].size(), 6u);
  for (const eng::Json& e : doc["entities"]) {
    EXPECT_NE(e["tag"], "Player");
    EXPECT_NE(e["tag"], "Enemy");
  }
  s.level->DestroyEntities();
  // Only the enemy goes through unspawn. The player is spawned as well but stays, and the six
  // plain objects are destroyed without the hook.
  EXPECT_EQ(unspawned, std::vector<std::string>{"Enemy"});
  EXPECT_FALSE(player->IsDestroyed());
  EXPECT_EQ(s.level->FindEntities(), std::vector<eng::SceneObject*>{player});
}

TEST(LevelDocument, AnEntityOfAnotherTagIsAnEmptyObjectOutsideTheLevel) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(
      1, 1, {"W"},
      R"([{"tag":"Tree","position":{"x":4,"y":5,"z":0},"rotation":{"x":0,"y":0,"z":0.70710677,"w":0.70710677},"data":"x"}])")));
  EXPECT_TRUE(s.level->FindEntities().empty());
  // An unknown tag has no template, so the object keeps the scene's default name and gets no
  // parent. It still takes its place and turn from the document.
  eng::SceneObject* tree = s.scene->FindByName("New Object");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Parent(), nullptr);
  EXPECT_EQ(tree->Position(), (eng::Vec3{4, 5, 0}));
  EXPECT_NEAR(eng::AngleDelta(tree->Rotation(), 90), 0, 1e-3f);
  EXPECT_TRUE(s.level->ConvertToJson()["entities"].empty());
  // As the object belongs neither to the entities nor to the level's own tree, clearing the level
  // leaves it alone, and saving leaves it out.
  s.level->ClearLevel();
  EXPECT_FALSE(tree->IsDestroyed());
}

TEST(LevelDocument, AnEmptyEntityListLoadsTheTilesAndRaisesTheEvent) {
  LevelScene s;
  int loaded = 0;
  s.level->OnLevelLoaded.Subscribe([&] { ++loaded; });
  ASSERT_TRUE(s.level->LoadFromString(LevelText(2, 1, {"WW"})));
  EXPECT_EQ(loaded, 1);
  // Both cells are solid, and each solid cell is painted as one tile in the map.
  EXPECT_EQ(s.Tiles().TileCount(), 2u);
}

TEST(LevelDocument, ALoadReplacesTheWholeLevel) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  ASSERT_TRUE(s.level->LoadFromString(LevelText(1, 1, {"B"})));
  EXPECT_TRUE(s.level->FindEntities().empty());
  // A barrel becomes an object tagged Prop and not a painted tile. One prop and no tiles therefore
  // mean that the walls and props of the larger level are gone.
  EXPECT_EQ(s.scene->FindAllWithTag("Prop").size(), 1u);
  EXPECT_EQ(s.Tiles().TileCount(), 0u);
}

TEST(LevelDocument, LoadsStoryLevelsAndMapsFromTheResources) {
  LevelScene s;
  // A number picks a story level, while a string picks a map by its resource name. Both go through
  // the resources, not through a path on disk.
  ASSERT_TRUE(s.level->Load(1));
  EXPECT_GT(s.level->size.x, 0);
  EXPECT_EQ(s.scene->FindAllWithTag("Player").size(), 1u);
  ASSERT_TRUE(s.level->Load(std::string("arena")));
  EXPECT_GT(s.level->size.x, 0);
}

TEST(LevelDocument, AMissingResourceChangesNothingAndRaisesNothing) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(2, 1, {"WB"})));
  int loaded = 0;
  // Subscribed after the first load, so the count covers only the two failed ones.
  s.level->OnLevelLoaded.Subscribe([&] { ++loaded; });
  eng::LogCapture log;
  EXPECT_FALSE(s.level->Load(999));
  EXPECT_FALSE(s.level->Load("no_such_map"));
  EXPECT_EQ(loaded, 0);
  // A missing resource is reported by the return value alone. A missing file, in contrast, logs
  // its name, as the file test below checks.
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_EQ(s.level->size, (Vector2Int{2, 1}));
}

TEST(LevelDocument, LoadsAFileInEitherForm) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(FullLevel()));
  const harness::ScratchFolder scratch("level_file");
  const std::filesystem::path& dir = scratch.Path();
  const std::string text = eng::json::Write(s.level->ConvertToJson());
  const auto bytes = s.level->ConvertToByteArray();
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before it is loaded below.
  std::ofstream(dir / "a.json") << text;
  // Binary mode keeps the platform from translating line-end bytes, which would change the content
  // and its stored lengths.
  std::ofstream(dir / "a.bytes", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  LevelScene fromText, fromBytes;
  EXPECT_TRUE(fromText.level->LoadFile((dir / "a.json").string()));
  EXPECT_TRUE(fromBytes.level->LoadFile((dir / "a.bytes").string()));
  ExpectSameLevel(fromText, fromBytes);
  eng::LogCapture log;
  EXPECT_FALSE(fromText.level->LoadFile((dir / "missing.json").string()));
  EXPECT_TRUE(log.Contains("missing.json"));
}

TEST(PutFromString, StampsTheBlockAtTheCellWithItsEntitiesMoved) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(3, 3, {"WWW", "WWW", "WWW"})));
  // A block needs neither size nor offset; its rows count from the target cell. With the cell (2,
  // 1), "EL" covers (2, 1) and (3, 1), and "B" lands on (2, 2). Column 3 is new, so the width
  // grows from 3 to 4.
  const std::string block = R"({"tiles":["EL","B"],"entities":[
      {"tag":"Key","position":{"x":0.5,"y":0.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Blue"}]})";
  ASSERT_TRUE(s.level->PutFromString({2, 1}, block));
  // "E" clears what was under it; tiles outside the block stay.
  EXPECT_EQ(s.level->GetTile(2, 1), TileType::EMPTY);
  EXPECT_EQ(s.level->GetTile(3, 1), TileType::LAVA);
  EXPECT_EQ(s.level->GetTile(2, 2), TileType::BARREL);
  EXPECT_EQ(s.level->GetTile(1, 1), TileType::SOLID);
  EXPECT_EQ(s.level->size, (Vector2Int{4, 3}));
  const auto keys = s.scene->FindAllWithTag("Key");
  ASSERT_EQ(keys.size(), 1u);
  // The entity moves by the cell: 0.5 + 2 and 0.5 + 1.
  EXPECT_EQ(keys[0]->Position(), (eng::Vec3{2.5f, 1.5f, 0}));
  EXPECT_EQ(keys[0]->Get<Key>()->keyType, Gate::KeyType::Blue);
}

TEST(PutFromString, GrowsTheGridToNegativeCells) {
  LevelScene s;
  s.level->SetTile({0, 0}, TileType::SOLID);
  ASSERT_TRUE(s.level->PutFromString({-3, -2}, R"({"tiles":["WW","","s"],"entities":[]})"));
  // The cells now span x from -3 to 0 and y from -2 to 0, which is 4 by 3.
  EXPECT_EQ(s.level->size, (Vector2Int{4, 3}));
  EXPECT_EQ(s.level->offset, (Vector3Int{3, 2, 0}));
  // GetTile takes grid indexes, while the stamp took cells, and the offset (3, 2) lies between
  // them. Index (0, 0) is cell (-3, -2), the spike's cell (-3, 0) is index (0, 2), and the old
  // tile at cell (0, 0) is now at (3, 2).
  EXPECT_EQ(s.level->GetTile(0, 0), TileType::SOLID);
  EXPECT_EQ(s.level->GetTile(0, 2), TileType::SPIKE);
  EXPECT_EQ(s.level->GetTile(3, 2), TileType::SOLID);
}

TEST(PutFromString, GrowsAsSettingEachTileWould) {
  // Empty rows set no tile: a block whose first rows are empty starts growing at its first tile.
  struct Case {
    Vector2Int cell;
    std::vector<std::string> rows;
  };
  // Leading, trailing and inner empty rows, with positive and negative cells. In the second case
  // the only tile is at y 4, so the empty row after it must not grow the grid to y 5. The case of
  // two empty rows must leave the grid as it was.
  const Case cases[] = {
      {{0, 3}, {"", "", "W"}},        {{0, 3}, {"", "W", ""}}, {{-2, -4}, {"", "", "WE", ""}},
      {{5, 1}, {"", "E", "", "LLL"}}, {{0, 0}, {"", ""}},      {{-1, 2}, {"WW", "", "E"}}};
  for (const Case& c : cases) {
    LevelScene stamped, tiled;
    // Both levels start from the same single tile, so growth is measured against an existing grid.
    for (LevelScene* s : {&stamped, &tiled}) s->level->SetTile({0, 0}, TileType::SOLID);
    std::string text = "{\"tiles\":[";
    for (std::size_t k = 0; k < c.rows.size(); ++k) text += (k ? ",\"" : "\"") + c.rows[k] + "\"";
    ASSERT_TRUE(stamped.level->PutFromString(c.cell, text + "],\"entities\":[]}"));
    // The reference level sets the tiles one by one, row by row from the left. An empty row makes
    // no call at all.
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      for (std::size_t x = 0; x < c.rows[k].size(); ++x)
        tiled.level->SetTile({c.cell.x + static_cast<int>(x), c.cell.y + static_cast<int>(k)},
                             LevelManager::GetTileTypeFromChar(c.rows[k][x]));
    EXPECT_EQ(stamped.level->size, tiled.level->size) << text;
    EXPECT_EQ(stamped.level->offset, tiled.level->offset) << text;
    EXPECT_EQ(stamped.level->tiles, tiled.level->tiles) << text;
  }
}

TEST(PutFromAssets, NamesAResourceUnderLevelsAndSkipsMissingOnes) {
  LevelScene s;
  eng::LogCapture log;
  EXPECT_FALSE(s.level->PutFromAssets({0, 0}, "Sections/no_such_piece"));
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_EQ(s.level->size, (Vector2Int{0, 0}));
  // Growing up and right from an empty grid keeps cell 0 at index 0.
  EXPECT_TRUE(s.level->PutFromAssets({10, 10}, "level_1"));
  // The stamp starts at cell 10, so any width it adds takes the grid past 10. The cells between 0
  // and 10 belong to the grid too.
  EXPECT_GT(s.level->size.x, 10);
  EXPECT_EQ(s.level->offset, (Vector3Int{0, 0, 0}));
  EXPECT_EQ(s.level->GetTile(10, 10), TileType::SOLID);
}

// The kept pieces against the files read afresh: every stamp of a piece, the first and the
// ones after it, leaves what stamping the file's text leaves.
TEST(PutFromAssets, KeptPiecesStampWhatTheirFilesSay) {
  LevelScene kept, read;
  // hall_5 comes twice, so its second stamp uses the piece as it was kept after the first.
  const char* pieces[] = {"Sections/hall_5", "Sections/hall_15", "Sections/Enemies/one_look_down",
                          "Sections/hall_5"};
  int x = 0;
  for (const char* piece : pieces) {
    // The text comes from the same resource that PutFromAssets names, which leaves the "Levels/"
    // prefix to the method.
    const auto text = kept.resources.LoadText(std::string("Levels/") + piece);
    ASSERT_TRUE(text) << piece;
    ASSERT_TRUE(kept.level->PutFromAssets({x, 3}, piece));
    ASSERT_TRUE(read.level->PutFromString({x, 3}, *text));
    // Both levels stamp at the same cells in the same order, so any overlap between neighbouring
    // pieces falls out alike on both sides.
    x += 8;
  }
  EXPECT_EQ(kept.level->size, read.level->size);
  EXPECT_EQ(kept.level->offset, read.level->offset);
  EXPECT_EQ(kept.level->tiles, read.level->tiles);
  const auto a = kept.level->FindEntities(), b = read.level->FindEntities();
  // The lists are walked in pairs below, so their lengths must agree first.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->Tag(), b[i]->Tag());
    EXPECT_EQ(a[i]->Position(), b[i]->Position());
  }
}

}  // namespace
}  // namespace game
