// The byte form is plain BSON: checked with a small reader written here from the published
// encoding, independent of the library the game writes it with.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "level_fixture.h"

namespace game {
namespace {

using testing::LevelScene;
using testing::LevelText;

// Walks a BSON document and records the element type of every path ("size.x" -> 0x10).
class BsonWalker {
 public:
  // Keeps a reference and no copy, so the bytes must outlive the walker.
  explicit BsonWalker(const std::vector<std::uint8_t>& b) : bytes_(b) {}
  bool Walk() { return Document(0, bytes_.size(), ""); }
  // Array elements are named by their index, so the first tile row has the path "tiles.0".
  std::map<std::string, int> types;
  std::map<std::string, std::string> strings;

 private:
  // Copies the bytes because a number may start at any offset, where a direct read could be
  // misaligned. BSON numbers are little-endian, and so must the machine be.
  std::int32_t Int32(std::size_t at) const {
    std::int32_t v;
    std::memcpy(&v, &bytes_[at], 4);
    return v;
  }
  // Reads one document that starts at `at` and must end by `end`, and calls itself for nested ones
  // with the path so far as prefix. False means the structure is broken or holds an unknown type;
  // the maps then keep what was read up to there.
  bool Document(std::size_t at, std::size_t end, const std::string& prefix) {
    // The smallest document is 5 bytes: a length of 4 and the closing zero.
    if (at + 5 > end) return false;
    const std::int32_t length = Int32(at);
    if (length < 5 || at + static_cast<std::size_t>(length) > end) return false;
    // The length counts itself and the closing zero, so a document of 5 bytes at 0 has its zero at
    // index 4.
    const std::size_t stop = at + static_cast<std::size_t>(length) - 1;
    if (bytes_[stop] != 0) return false;
    std::size_t p = at + 4;
    while (p < stop) {
      const int type = bytes_[p++];
      std::string name;
      while (p < stop && bytes_[p] != 0) name += static_cast<char>(bytes_[p++]);
      // Steps over the zero that ends the name.
      ++p;
      const std::string path = prefix.empty() ? name : prefix + "." + name;
      types[path] = type;
      switch (type) {
        case 0x01:
          p += 8;
          break;  // double
        case 0x10:
          p += 4;
          break;  // int32
        case 0x12:
          p += 8;
          break;  // int64
        case 0x08:
          p += 1;
          break;      // bool
        case 0x02: {  // string
          // The stored length includes the closing zero. "Red" has n = 4, so 3 characters are kept
          // and p moves on by 4 + 4 = 8.
          const std::int32_t n = Int32(p);
          strings[path] = std::string(reinterpret_cast<const char*>(&bytes_[p + 4]),
                                      static_cast<std::size_t>(n - 1));
          p += 4 + static_cast<std::size_t>(n);
          break;
        }
        case 0x03:
        case 0x04: {  // document, array
          if (!Document(p, stop, path)) return false;
          // The nested length includes its own four bytes, so adding it once lands on the next
          // element.
          p += static_cast<std::size_t>(Int32(p));
          break;
        }
        default:
          // Without knowing the type its size is unknown too, so the walk cannot go on.
          return false;
      }
    }
    // The elements must end exactly at the closing zero; one that runs past it makes the document
    // invalid.
    return p == stop;
  }
  const std::vector<std::uint8_t>& bytes_;
};

TEST(ByteForm, IsBsonWithInt32GridNumbersAndDoublePlaces) {
  LevelScene s;
  ASSERT_TRUE(s.level->LoadFromString(LevelText(
      3, 2, {"WsW", "EEE"},
      R"([{"tag":"Key","position":{"x":1.5,"y":0.5,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},"data":"Red"}])")));
  const auto bytes = s.level->ConvertToByteArray();
  BsonWalker walker(bytes);
  ASSERT_TRUE(walker.Walk());
  // A path that was never seen reads as 0 from the map, so a missing number fails the comparison
  // too.
  for (const char* p : {"size.x", "size.y", "offset.x", "offset.y", "offset.z"})
    EXPECT_EQ(walker.types[p], 0x10) << p;
  // Here z is 0 and w is 1 in the text, and still both must be written as doubles.
  for (const char* p : {"entities.0.position.x", "entities.0.position.z", "entities.0.rotation.w"})
    EXPECT_EQ(walker.types[p], 0x01) << p;
  EXPECT_EQ(walker.types["tiles"], 0x04);
  EXPECT_EQ(walker.types["entities"], 0x04);
  EXPECT_EQ(walker.types["entities.0"], 0x03);
  EXPECT_EQ(walker.strings["tiles.0"], "WsW");
  EXPECT_EQ(walker.strings["tiles.1"], "EEE");
  EXPECT_EQ(walker.strings["entities.0.tag"], "Key");
  EXPECT_EQ(walker.strings["entities.0.data"], "Red");
}

// Little BSON writer for hand-made documents.
struct Bson {
  // Holds the elements only; Bytes adds the length in front and the zero behind.
  std::vector<std::uint8_t> body;
  void Name(int type, const std::string& name) {
    body.push_back(static_cast<std::uint8_t>(type));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
  }
  template <class T>
  void Raw(T v) {
    std::uint8_t b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    body.insert(body.end(), b, b + sizeof v);
  }
  // Like the other element writers it returns the document itself, so calls can be chained.
  Bson& Int32(const std::string& n, std::int32_t v) {
    Name(0x10, n);
    Raw(v);
    return *this;
  }
  Bson& Int64(const std::string& n, std::int64_t v) {
    Name(0x12, n);
    Raw(v);
    return *this;
  }
  Bson& Double(const std::string& n, double v) {
    Name(0x01, n);
    Raw(v);
    return *this;
  }
  Bson& String(const std::string& n, const std::string& v) {
    Name(0x02, n);
    // The length counts the closing zero, which is written after the characters.
    Raw(static_cast<std::int32_t>(v.size() + 1));
    body.insert(body.end(), v.begin(), v.end());
    body.push_back(0);
    return *this;
  }
  Bson& Doc(const std::string& n, const Bson& d, bool array = false) {
    Name(array ? 0x04 : 0x03, n);
    // Takes the nested bytes as they are now, so a nested document must be complete before it is
    // added.
    auto bytes = d.Bytes();
    body.insert(body.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    // Four bytes for the length itself and one for the closing zero, so an empty document gives 5.
    const std::int32_t length = static_cast<std::int32_t>(body.size() + 5);
    std::uint8_t b[4];
    std::memcpy(b, &length, 4);
    out.insert(out.end(), b, b + 4);
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(0);
    return out;
  }
};

TEST(ByteForm, AReaderAcceptsAnyBsonNumberForAnyNumber) {
  Bson position, rotation, entity, entities, tiles, size, offset, doc;
  // Mixes the number types on purpose: places come as integers here, and the size below comes as a
  // double and an int64, the reverse of what the game writes.
  position.Int32("x", 2).Int64("y", 3).Double("z", 0);
  rotation.Int32("x", 0).Int32("y", 0).Int32("z", 0).Double("w", 1);
  entity.String("tag", "Key")
      .Doc("position", position)
      .Doc("rotation", rotation)
      .String("data", "Green");
  // The single element of the array is named "0", since BSON arrays are documents with indices as
  // names.
  entities.Doc("0", entity);
  tiles.String("0", "WBW");
  size.Double("x", 3).Int64("y", 1);
  offset.Int32("x", 0).Int32("y", 0).Int32("z", 0);
  doc.Doc("size", size)
      .Doc("offset", offset)
      .Doc("tiles", tiles, true)
      .Doc("entities", entities, true);
  LevelScene s;
  ASSERT_TRUE(s.level->Load(doc.Bytes()));
  EXPECT_EQ(s.level->size, (Vector2Int{3, 1}));
  // The middle letter of "WBW", so the tile row was read along with the mixed numbers.
  EXPECT_EQ(s.level->GetTile(1, 0), LevelManager::TileType::BARREL);
  const auto keys = s.scene->FindAllWithTag("Key");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0]->Position(), (eng::Vec3{2, 3, 0}));
}

}  // namespace
}  // namespace game
