// Loads that read the document straight into the level against loads through the full document:
// the same tiles, props, entities, records, log lines and loaded event on the shipped levels and
// on many generated documents, plain, unusual and broken, as text and as bytes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "game/level/level_values.h"
#include "level_fixture.h"

namespace game {
namespace {

using testing::LevelScene;

// What a load left behind, as text, so a difference shows where it is.
struct Outcome {
  bool loaded = false;
  int raised = 0;
  // The log text has one line per captured entry, the level as a number and then its text. The
  // grid is the level written back as JSON. The objects text lists the live scene objects first
  // and the painted cells after them.
  std::string log, grid, objects;
};

// Keeps one scene for many loads by the same reading route. The scene is not rebuilt in between,
// so each load also has to replace what the previous one left, and a difference in that clearing
// shows in the next outcome.
class Twin {
 public:
  explicit Twin(bool direct) {
    s.level->directReading = direct;
    // The callback holds this object's address, so a Twin has to stay where it was built. Pair
    // constructs both of its twins in place.
    s.level->OnLevelLoaded.Subscribe([this] { ++raised_; }, this);
  }
  template <class Input>
  Outcome Load(const Input& input) {
    Outcome o;
    {
      // The inner scope ends the capture before the refresh and the JSON writing below, so the log
      // text covers the load alone.
      eng::LogCapture capture;
      raised_ = 0;
      // A string passed to Load names a resource, so the text of a document has to go to
      // LoadFromString instead. Bytes go to Load.
      if constexpr (std::is_same_v<Input, std::string>)
        o.loaded = s.level->LoadFromString(input);
      else
        o.loaded = s.level->Load(input);
      for (const eng::LogLine& line : capture.Lines())
        o.log += std::to_string(static_cast<int>(line.level)) + " " + line.text + "\n";
    }
    o.raised = raised_;
    s.level->EnsureRefreshed();
    o.grid = eng::json::Write(s.level->ConvertToJson());
    std::ostringstream objects;
    for (eng::SceneObject* x : s.scene->Objects()) {
      if (x->IsDestroying()) continue;
      // The stream prints numbers with its default six significant digits, so finer differences do
      // not show in this text. An object without a parent ends its line with an empty last column.
      objects << x->Name() << '|' << x->Tag() << '|' << x->Position().x << ',' << x->Position().y
              << ',' << x->Position().z << '|' << x->Rotation() << '|' << x->LocalScale().x << ','
              << x->LocalScale().y << '|' << (x->Parent() ? x->Parent()->Name() : "") << '\n';
    }
    // The walls painted, in the tile map's own order.
    s.Tiles().ForEach(
        [&](eng::Cell c, int id) { objects << "cell " << c.x << ',' << c.y << '=' << id << '\n'; });
    o.objects = objects.str();
    return o;
  }
  LevelScene s;

 private:
  int raised_ = 0;
};

// These are EXPECT checks rather than ASSERT, so one mismatch still reports the other four parts.
void ExpectSame(const Outcome& direct, const Outcome& document, const std::string& what) {
  EXPECT_EQ(direct.loaded, document.loaded) << what;
  EXPECT_EQ(direct.raised, document.raised) << what;
  EXPECT_EQ(direct.log, document.log) << what;
  EXPECT_EQ(direct.grid, document.grid) << what;
  EXPECT_EQ(direct.objects, document.objects) << what;
}

struct Pair {
  // Hundreds of faults are logged on purpose: captured, not printed.
  struct Quiet {
    // Quiet is the first member of Pair, so it is set before the twins are built and lifted after
    // they are gone, also when an ASSERT leaves the test early.
    Quiet() { eng::log::SetQuiet(true); }
    ~Quiet() { eng::log::SetQuiet(false); }
  } quiet;
  Twin direct{true}, document{false};
  template <class Input>
  Outcome Check(const Input& input, const std::string& what) {
    // Both twins see the same inputs in the same order, so their scenes stay in step from one
    // check to the next. The direct outcome is returned and stands for both once the comparison
    // has passed.
    const Outcome a = direct.Load(input);
    const Outcome b = document.Load(input);
    ExpectSame(a, b, what);
    return a;
  }
};

TEST(DirectReading, ShippedLevelsLoadAlikeAsTextAndBytes) {
  Pair p;
  for (const char* name : {"level_1", "level_2", "level_3", "arena"}) {
    const auto text = p.direct.s.resources.LoadText(std::string("Levels/") + name);
    ASSERT_TRUE(text) << name;
    EXPECT_TRUE(p.Check(*text, name).loaded) << name;
    const auto bytes = eng::json::ToBson(*eng::json::Parse(*text));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(p.Check(*bytes, std::string(name) + " bytes").loaded);
    // The bytes come from the level that the previous check loaded into the direct twin, so this
    // step has to follow it. It covers the level's own writer, where the bytes above came from the
    // shipped text.
    const auto written = p.direct.s.level->ConvertToByteArray();
    EXPECT_TRUE(p.Check(written, std::string(name) + " written bytes").loaded);
  }
}

// Random level documents: mostly plain, with now and then an unusual form or a fault.
class Documents {
 public:
  // A fixed seed repeats the same documents on one toolchain. Another standard library may map the
  // draws differently, and the compiler picks the order in which operands of + draw, so the tests
  // put loose bounds on their counts.
  explicit Documents(unsigned seed) : random_(seed) {}

  std::string Next() {
    const int w = Int(0, 9), h = Int(0, 9);
    std::vector<std::string> members;
    members.push_back(Quote("size") + ":{" + Member("x", Size(w)) + "," + Member("y", Size(h)) +
                      Extra() + "}");
    members.push_back(Quote("offset") + ":{" + Member("x", Small()) + "," + Member("y", Small()) +
                      (Chance(10) ? "" : "," + Member("z", Small())) + "}");
    std::string rows;
    // One document in thirty has a row more than its height. The others have from none up to the
    // full height, so missing rows are common. A row is likewise one character too long once in a
    // hundred: width 5 gives a row of 6.
    const int count = Chance(30) ? h + 1 : Int(0, h);
    for (int k = 0; k < count; ++k) rows += (k ? "," : "") + Row(Chance(100) ? w + 1 : Int(0, w));
    members.push_back(Quote("tiles") + ":[" + rows + "]");
    std::string entities;
    const int n = Int(0, 6);
    for (int i = 0; i < n; ++i) entities += (i ? "," : "") + Entity();
    members.push_back(Quote("entities") + ":[" + entities + "]");
    if (Chance(8)) members.push_back(Quote("extra") + ":" + AnyValue(0));
    // At least four members are present here, so the indexes 0 to 3 are valid. The erase below may
    // take the original of a repeated member and leave its copy at the end.
    if (Chance(40)) members.push_back(members[static_cast<std::size_t>(Int(0, 3))]);  // repeated
    if (Chance(40)) members.erase(members.begin() + Int(0, 3));                       // missing
    if (Chance(6)) std::swap(members[0], members.back());
    std::string text = Blank() + "{";
    for (std::size_t k = 0; k < members.size(); ++k) text += (k ? "," : "") + Blank() + members[k];
    text += Blank() + "}" + Blank();
    if (Chance(12)) Damage(text);
    return text;
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  // True once in inN draws on average, as both ends of the range are included. Larger arguments
  // make a form rarer.
  bool Chance(int inN) { return Int(1, inN) == 1; }
  static std::string Quote(const std::string& s) { return "\"" + s + "\""; }
  std::string Member(const char* name, const std::string& value) {
    return Quote(name) + Blank() + ":" + Blank() + value;
  }
  std::string Blank() { return Chance(4) ? std::string(" \n\t\r").substr(Int(0, 3), 1) : ""; }
  // Each odd form is drawn in turn, and the plain number is what remains. A width of 7 can come
  // out as 7.0, -1, "7" in quotes, or 7.
  std::string Size(int v) {
    if (Chance(60)) return std::to_string(v) + ".0";
    if (Chance(60)) return "-1";
    if (Chance(60)) return "\"" + std::to_string(v) + "\"";
    return std::to_string(v);
  }
  // The large value does not fit a 32-bit int, whose highest value is 2147483647.
  std::string Small() { return Chance(80) ? "3000000000" : std::to_string(Int(-3, 3)); }
  std::string Extra() { return Chance(6) ? "," + Member("q", AnyValue(0)) : ""; }
  std::string Number() {
    if (Chance(300)) return Chance(2) ? "1e400" : "1e39";  // beyond a double, beyond a float
    // The index drawn below runs from 0 to 11 and has to match these twelve forms. The
    // twenty-digit integer is beyond a signed 64-bit number, 4.0000001 rounds to 4 as a float, and
    // 1e-50 becomes zero as a float.
    static const char* forms[] = {
        "1.5",       "-0", "0",    "2e1", "-3.25E-1", "7", "3.0e2", "0.125", "12345678901234567890",
        "4.0000001", "-2", "1e-50"};
    return Chance(3) ? std::to_string(Int(-20, 20)) + "." + std::to_string(Int(0, 99))
                     : forms[Int(0, 11)];
  }
  std::string Row(int length) {
    static const char chars[] = "EEEWWWLsBRrgbyw.";
    std::string row;
    for (int i = 0; i < length; ++i) row += chars[Int(0, 15)];
    if (Chance(80)) row = "W\\u0057" + row;  // an escape the direct reader leaves alone
    if (Chance(80)) row += "\xC3\xA9";       // a character beyond ASCII
    return Quote(row);
  }
  std::string Vector(int count) {
    static const char* names[] = {"x", "y", "z", "w"};
    std::string v = "{";
    for (int k = 0; k < count; ++k) {
      if (Chance(12)) continue;
      // The comma depends on whether something already follows the brace, not on k, because any
      // component may have been skipped. Without x, a count of 3 gives y and z with a single comma
      // between them.
      v += (v.size() > 1 ? "," : "") + Member(names[k], Chance(300) ? "null" : Number());
    }
    return v + "}";
  }
  // Gives a record for the tag, some readable and some that its class refuses. Quote adds no
  // escapes, so a text with quotes or control characters has to be written here already escaped
  // for JSON, as the NavMesh ones are.
  std::string Record(const std::string& tag) {
    if (tag == "Enemy" || tag == "Player") {
      static const char* r[] = {"False,True,False,False,", "True,False,False,False,",
                                " true ,FALSE,false,True", "True,False", "maybe,1,2,3"};
      return r[Int(0, 4)];
    }
    if (tag == "PowerUp") {
      static const char* r[] = {"BULLET,3", "SPEEDY,2", "HEALTHY,2", "", "BOMBS,x"};
      return r[Int(0, 4)];
    }
    if (tag == "Key") {
      static const char* r[] = {"Red", "Green", "blue", "Zorbane"};
      return r[Int(0, 3)];
    }
    if (tag == "Respawn") {
      static const char* r[] = {"PowerUp;False;10;1;True;True;True;True;0",
                                "Enemy;True;2.5;1;False;False;False;False",
                                "Player;True;0;1;False;False;False;False;2;x", "Nobody;1"};
      return r[Int(0, 3)];
    }
    if (tag == "NavMesh") return Chance(2) ? "{\\\"points\\\":[]}" : "not\\ta graph\\n";
    return "anything";
  }
  std::string Entity() {
    static const char* tags[] = {"Player", "Enemy",   "Boss",    "Checkpoint", "PowerUp",
                                 "Key",    "NavMesh", "Respawn", "Tree",       ""};
    const std::string tag = tags[Int(0, 9)];
    std::vector<std::string> members;
    if (!Chance(20)) members.push_back(Member("tag", Chance(60) ? "5" : Quote(tag)));
    if (!Chance(80)) members.push_back(Member("position", Chance(80) ? "[]" : Vector(3)));
    if (!Chance(80)) members.push_back(Member("rotation", Vector(4)));
    // A checkpoint has no data when the level writes it, so two in three are left without. Other
    // tags get the member each time.
    if (tag != "Checkpoint" || Chance(3))
      members.push_back(Member("data", Chance(80) ? "7" : Quote(Record(tag))));
    if (Chance(10)) members.push_back(Member("name", AnyValue(0)));
    if (Chance(80) && !members.empty()) members.push_back(members.front());
    if (Chance(4) && !members.empty()) std::swap(members.front(), members.back());
    std::string e = "{";
    for (std::size_t k = 0; k < members.size(); ++k) e += (k ? "," : "") + members[k];
    return Chance(100) ? "3" : e + "}";
  }
  std::string AnyValue(int depth) {
    // Below depth 4 a value may nest. At depth 4 only the first four cases can be drawn, none of
    // which recurses, so the nesting ends.
    switch (depth > 3 ? Int(0, 3) : Int(0, 5)) {
      case 0:
        return Number();
      case 1:
        return Quote(Chance(3) ? "a\\\"b\\\\c\\/" : "text");
      case 2:
        return Chance(2) ? "true" : (Chance(2) ? "false" : "null");
      case 3:
        return "[]";
      case 4:
        return "[" + AnyValue(depth + 1) + "," + AnyValue(depth + 1) + "]";
      default:
        return "{" + Member("k", AnyValue(depth + 1)) + "}";
    }
  }
  void Damage(std::string& text) {
    if (text.empty()) return;
    const auto at = static_cast<std::size_t>(Int(0, static_cast<int>(text.size()) - 1));
    switch (Int(0, 3)) {
      case 0:
        text.resize(at);  // cut short
        break;
      case 1:
        // The literal has ten characters, so index 10 picks its closing null and a zero byte can
        // land in the text too.
        text[at] = "{}[],:\"\\x0"[Int(0, 10)];
        break;
      case 2:
        text.erase(at, 1);
        break;
      default:
        text.insert(at, Chance(2) ? "\xEF\xBB\xBF" : "\x01");
        break;
    }
  }
  std::mt19937 random_;
};

TEST(DirectReading, GeneratedDocumentsLoadAlikeAsText) {
  Pair p;
  Documents documents(20261223);
  int direct = 0, loaded = 0;
  for (int i = 0; i < 600; ++i) {
    const std::string text = documents.Next();
    LevelValues values;
    // This separate read only counts the documents that the direct reader accepts. Check then
    // loads the same text by both routes and compares them.
    direct += ReadLevelText(text, values);
    loaded += p.Check(text, text).loaded;
    if (::testing::Test::HasFailure()) break;
  }
  // The mix has plain documents, unusual ones and faults.
  EXPECT_GT(direct, 100);
  // The bounds keep the comparison from passing on a one-sided mix: enough documents must take the
  // direct route, more than half that number must load, and over fifty of the 600 must fail.
  EXPECT_GT(loaded, direct / 2);
  EXPECT_LT(loaded, 550);
}

TEST(DirectReading, GeneratedDocumentsLoadAlikeAsBytes) {
  Pair p;
  Documents documents(777);
  std::mt19937 random(5);
  int direct = 0, tried = 0;
  for (int i = 0; i < 600 && tried < 300; ++i) {
    const auto json = eng::json::Parse(documents.Next());
    if (!json || !json->is_object()) continue;
    auto bytes = eng::json::ToBson(*json);
    if (!bytes) continue;
    ++tried;
    // About one in six is damaged. The position runs from 4 to size - 2, which spares the leading
    // four-byte length of the whole document and its closing zero byte: with 9 bytes, only
    // positions 4 to 7 can change.
    if (random() % 6 == 0 && bytes->size() > 8) {
      // A damaged byte, or a length that no longer agrees with the bytes.
      const std::size_t at = 4 + random() % (bytes->size() - 5);
      (*bytes)[at] = static_cast<std::uint8_t>(random());
    }
    LevelValues values;
    direct += ReadLevelBytes(*bytes, values);
    p.Check(*bytes, eng::json::Write(*json));
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(direct, 60);
}

}  // namespace
}  // namespace game
