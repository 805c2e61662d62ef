// tanks-tool: content commands for level documents.
//
//   tanks-tool convert IN OUT        between the text document and the byte form
//   tanks-tool render LEVEL OUT.png  a picture of a level's tiles and entities
//   tanks-tool generate OUT          a generated co-operative level document
//   tanks-tool validate FILE...      checks level documents a player can use (exit status 1
//                                    when any fails)
//
// LEVEL is a story level number, a level name under the assets' Levels folder, or a file.
// Levels are loaded into a headless level scene, so what is converted or drawn is exactly what
// the game makes of the document; a document the game refuses fails here too (exit status 1).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/art_cache.h"
#include "engine/render/renderable.h"
#include "engine/render/world_draw_context.h"
#include "engine/resources/resources.h"
#include "game/actors/spawn_point.h"
#include "game/base/game_data.h"
#include "game/generation/coop_difficulty.h"
#include "game/generation/level_generator.h"
#include "game/level/level_manager.h"
#include "game/navigation/nav_mesh.h"
#include "game/scenes/level_check.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/standalone_level.h"

using game::GameData;

namespace {

const char* kUsage =
    "usage: tanks-tool convert IN OUT\n"
    "         IN and OUT are level documents; the form of IN is told by its content, the form\n"
    "         of OUT by its extension (.json/.txt text, .bytes/.bson bytes), else the other one\n"
    "       tanks-tool render LEVEL OUT.png [--cell PIXELS]\n"
    "         LEVEL is a story level number, a level name or a file\n"
    "       tanks-tool generate OUT [--seed N] [--level N]\n"
    "         a co-operative level generated at the difficulty of level N (default 0); OUT\n"
    "         is written as bytes for .bytes/.bson, else as text\n"
    "       tanks-tool validate FILE... [--json]\n"
    "         checks each level document (story level, map or generated level, text or\n"
    "         bytes); prints one line per problem, or the findings as JSON with --json\n"
    "       options: --assets DIR\n";

// A headless level scene with the resources of the assets folder.
struct Assets {
  explicit Assets(const std::string& folder) : resources(folder) {}
  eng::Resources resources;
};
// The order of the bases matters: Assets comes first, so `resources` is built before
// StandaloneLevel receives its address and is destroyed after it. A plain member of this struct
// would be built after the bases, too late for that.
struct LevelScene : Assets, game::StandaloneLevel {
  explicit LevelScene(const std::string& assets)
      : Assets(assets), game::StandaloneLevel(&resources) {}
};

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "tanks-tool: can't write %s\n", path.c_str());
    return false;
  }
  return true;
}

std::string Extension(const std::string& path) {
  std::string e = std::filesystem::path(path).extension().string();
  // The lambda takes an unsigned char because std::tolower is undefined for most negative values,
  // which a plain char can hold. "Map.JSON" gives ".json"; a name without an extension gives an
  // empty string.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return e;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Reads IN twice: once as raw bytes, just to learn its form, and once through the level, whose own
// export is then written. OUT is therefore built from the loaded level and is no copy of IN, even
// when both have the same form.
int Convert(const std::string& assets, const std::string& in, const std::string& out) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(in, bytes)) {
    std::fprintf(stderr, "tanks-tool: can't read %s\n", in.c_str());
    return 1;
  }
  const bool inputIsBytes = game::LevelManager::IsByteForm(bytes);
  const std::string ext = Extension(out);
  // Starts from the opposite form and lets a known extension overrule it: text to "b.lvl" gives
  // bytes, while text to "b.txt" stays text and is only rewritten.
  bool toBytes = !inputIsBytes;
  if (ext == ".json" || ext == ".txt") toBytes = false;
  if (ext == ".bytes" || ext == ".bson") toBytes = true;

  LevelScene s(assets);
  if (!s.level->LoadFile(in)) return 1;
  if (toBytes) {
    const auto data = s.level->ConvertToByteArray();
    // The emptiness test comes first, so a failed export leaves an existing OUT untouched.
    if (data.empty() || !WriteFile(out, data.data(), data.size())) return 1;
  } else {
    const std::string text = eng::json::Write(s.level->ConvertToJson(), 2) + "\n";
    if (!WriteFile(out, text.data(), text.size())) return 1;
  }
  std::printf("%s (%s) -> %s (%s)\n", in.c_str(), inputIsBytes ? "bytes" : "text", out.c_str(),
              toBytes ? "bytes" : "text");
  return 0;
}

bool LoadLevel(LevelScene& s, const std::string& level) {
  // Digits win over a file of the same name: "12" is story level 12. The empty string needs its
  // own test, as all_of is true for it and std::stoi would throw.
  if (!level.empty() &&
      std::all_of(level.begin(), level.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
    return s.level->Load(std::stoi(level));
  if (std::filesystem::is_regular_file(level)) return s.level->LoadFile(level);
  return s.level->Load(level);
}

eng::Color SpawnColor(game::SpawnPoint::SpawnType t) {
  using T = game::SpawnPoint::SpawnType;
  switch (t) {
    case T::Player:
      return {0.3f, 0.6f, 1, 1};
    case T::Enemy:
      return {1, 0.3f, 0.25f, 1};
    case T::Checkpoint:
      return {0.4f, 0.95f, 0.5f, 1};
    case T::PowerUp:
      return {1, 0.85f, 0.3f, 1};
    case T::KeyRed:
      return {1, 0, 0, 1};
    case T::KeyGreen:
      return {0, 1, 0, 1};
    case T::KeyBlue:
      return {0, 0, 1, 1};
    case T::KeyYellow:
      return {1, 0.92f, 0.02f, 1};
    default:
      return eng::Color::White();
  }
}

// Markers for what has no picture in play: spawn points and the navigation graph.
void DrawMarkers(eng::Scene& scene, eng::WorldDrawContext& ctx) {
  // The links are drawn before the points, so that the circles cover the ends of the lines.
  for (auto* nav : scene.FindAll<game::NavMesh>()) {
    SDL_SetRenderDrawColor(ctx.renderer, 255, 255, 255, 200);
    for (const auto& p : nav->points)
      for (int c : p.connections) {
        // Skips a connection that names no point of this graph; indexing with it would read
        // outside `points`.
        if (c < 0 || static_cast<std::size_t>(c) >= nav->points.size()) continue;
        const SDL_FPoint a = ctx.ToPixel(p.position), b = ctx.ToPixel(nav->points[c].position);
        SDL_RenderDrawLineF(ctx.renderer, a.x, a.y, b.x, b.y);
      }
    for (const auto& p : nav->points)
      ctx.DrawShape(eng::SpriteShape::Circle, p.position, {0.25f, 0.25f}, 0, eng::Color::White());
  }
  for (auto* spawn : scene.FindAll<game::SpawnPoint>())
    ctx.DrawShape(eng::SpriteShape::Ring, spawn->Object().Position().xy(), {0.7f, 0.7f}, 0,
                  SpawnColor(spawn->spawnType));
}

int Render(const std::string& assets, const std::string& level, const std::string& out, int cell) {
  LevelScene s(assets);
  if (!LoadLevel(s, level)) {
    std::fprintf(stderr, "tanks-tool: can't load level %s\n", level.c_str());
    return 1;
  }
  GameData::currentSkin = "PlayerSkin";  // the player's tank as a fresh install shows it
  // One frame, so that every behaviour has started (keys and gates take their colours, tanks
  // their skins) as the first frame of play shows them.
  s.scene->Frame(1 / 60.f, false);
  const game::Vector2Int size = s.level->size;
  if (size.x <= 0 || size.y <= 0) {
    std::fprintf(stderr, "tanks-tool: level %s has no tiles\n", level.c_str());
    return 1;
  }
  // With the default cell of 32, a level of 20 x 15 tiles gives 640 x 480 pixels, and 512 tiles is
  // the longest side that still passes: 512 * 32 = 16384.
  const int width = size.x * cell, height = size.y * cell;
  if (width > 16384 || height > 16384) {
    std::fprintf(stderr, "tanks-tool: the picture would be %dx%d pixels; use a smaller --cell\n",
                 width, height);
    return 1;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  // Draws straight into the surface's memory, so no window is needed. A surface that failed leaves
  // the renderer null as well, so one test covers both, and the surface is freed only if it was
  // made.
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "tanks-tool: no drawing surface: %s\n", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return 1;
  }
  int status = 0;
  {
    // Lives in its own block so that it is destroyed before SDL_DestroyRenderer runs, as it was
    // made with that renderer.
    eng::ArtCache art(renderer);
    eng::WorldDrawContext ctx;
    ctx.renderer = renderer;
    ctx.art = &art;
    ctx.width = width;
    ctx.height = height;
    ctx.ppu = static_cast<float>(cell);
    // The position of tile (0, 0) is taken as the low corner, and the middle of the level lies
    // half its size away, at one world unit per tile. With the corner at (0, 0), 20 x 15 tiles put
    // the centre at (10, 7.5).
    const eng::Vec3 low = s.level->GetPositionByTile({0, 0, 0});
    ctx.center = {low.x + static_cast<float>(size.x) / 2, low.y + static_cast<float>(size.y) / 2};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 40, 43, 48, 255);
    SDL_RenderClear(renderer);
    // The renderables in the render system's order: sorting order, then depth, then scene order.
    struct Item {
      int order;
      float z;
      std::size_t seq;
      eng::Renderable* r;
    };
    std::vector<Item> items;
    for (eng::Renderable* r : s.scene->FindAll<eng::Renderable>())
      if (r->Enabled())
        items.push_back({r->sortingOrder, r->Object().Position().z, items.size(), r});
    // Sorts back to front, as later drawings cover earlier ones: order 0 before order 1, and
    // within one order z 5 before z 0, so the smaller z ends up on top. `seq` settles what is
    // still equal.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;
      return a.seq < b.seq;
    });
    for (const Item& it : items) it.r->Draw(ctx);
    DrawMarkers(*s.scene, ctx);
    // SDL may hold drawing commands back. Presenting carries them out, so the surface is complete
    // before it is saved.
    SDL_RenderPresent(renderer);
    if (IMG_SavePNG(surface, out.c_str()) != 0) {
      std::fprintf(stderr, "tanks-tool: can't write %s: %s\n", out.c_str(), IMG_GetError());
      // No return here: the renderer and the surface still have to be released below.
      status = 1;
    }
  }
  // The renderer goes first because it draws into the surface.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  if (status == 0) std::printf("%s -> %s (%dx%d)\n", level.c_str(), out.c_str(), width, height);
  return status;
}

// Generates one co-operative level as the host of a match would and writes its document as the
// generation completes, before any spawn point of the new level has produced anything.
int Generate(const std::string& assets, const std::string& out, std::uint64_t seed, int level) {
  LevelScene s(assets);
  eng::Random random(seed);
  // In place before the generator is created, so that anything asking the services for randomness
  // gets the seeded source.
  s.services.Set(&random);
  auto& generator = s.scene->CreateObject("LevelGenerator").Add<game::LevelGenerator>();
  const std::vector<game::CoopDifficulty> table = game::DefaultCoopDifficulties();
  // A level the table has no entry for comes back as null, and the generator then keeps its own
  // default options.
  if (const game::Difficulty* options = game::FindCoopDifficulty(table, level))
    generator.options = *options;
  const bool toBytes = Extension(out) == ".bytes" || Extension(out) == ".bson";
  // Failure until the callback says otherwise, so a generation that ends without a level gives
  // status 1.
  int status = 1;
  // Subscribed before the task starts, so the event can't be missed. The lambda holds references
  // to locals of this function, so it must not be called after the function returns.
  generator.OnLevelGenerated.Subscribe([&] {
    if (toBytes) {
      const auto data = s.level->ConvertToByteArray();
      status = !data.empty() && WriteFile(out, data.data(), data.size()) ? 0 : 1;
    } else {
      const std::string text = eng::json::Write(s.level->ConvertToJson(), 2) + "\n";
      status = WriteFile(out, text.data(), text.size()) ? 0 : 1;
    }
  });
  generator.StartTask(generator.Generate());
  // The task advances as the scene's frames run, so this loop drives it. The limit of sampleCount
  // plus kMaxExtraCandidates plus 10 frames stops the wait for a generation that does not finish;
  // the test after the loop tells the two ways out apart.
  for (int frame = 0;
       generator.IsGenerating() &&
       frame < generator.options.sampleCount + game::LevelGenerator::kMaxExtraCandidates + 10;
       ++frame)
    s.scene->Frame(1 / 60.f, false);
  if (generator.IsGenerating()) {
    std::fputs("tanks-tool: the generation did not finish\n", stderr);
    return 1;
  }
  if (status != 0 && !std::filesystem::exists(out))
    std::fputs("tanks-tool: no level was generated\n", stderr);
  if (status == 0)
    std::printf("co-operative level %d, seed %llu -> %s (%dx%d tiles)\n", level,
                static_cast<unsigned long long>(seed), out.c_str(), s.level->size.x,
                s.level->size.y);
  return status;
}

// Checks each file; the load's own error lines become findings, so the log is kept quiet.
int Validate(const std::string& assets, const std::vector<std::string>& files, bool json) {
  eng::Resources resources(assets);
  eng::log::SetQuiet(true);
  bool failed = false;
  eng::Json all = eng::Json::array();
  for (const std::string& file : files) {
    const std::vector<game::LevelFinding> findings = game::CheckLevelFile(file, &resources);
    // Once set, the flag stays set. Files after a failed one are checked all the same, so one run
    // shows the findings of the whole list.
    failed = failed || !findings.empty();
    if (json)
      all.push_back(game::FindingsToJson(file, findings));
    else
      std::fputs(game::FormatFindings(file, findings).c_str(), stdout);
  }
  eng::log::SetQuiet(false);
  // With --json the array is all this function prints to stdout, so a program can parse it. That
  // is why the findings were gathered above instead of printed file by file, and why the summary
  // line belongs to the text form.
  if (json)
    std::printf("%s\n", eng::json::Write(all, 2).c_str());
  else
    std::printf("%zu file(s) checked, %s\n", files.size(), failed ? "FAILED" : "all pass");
  return failed ? 1 : 0;
}

// A whole decimal number in [lo, hi], or nothing.
std::optional<long long> ReadNumber(const std::string& text, long long lo, long long hi) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  long long value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // No sign, space or point gets through, so "-1" is refused here and not by `lo`.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string assetsArg;
  int cell = 32;
  bool json = false;
  // Without --seed the seed is 1, so `generate` starts from the same seed on each run.
  long long seed = 1, level = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option left without its value at the end fails this test and lands in `args`: `render 3
    // a.png --cell` then has four arguments, matches no command and prints the usage.
    if (a == "--assets" && i + 1 < argc) {
      assetsArg = argv[++i];
    } else if (a == "--cell" && i + 1 < argc) {
      // atoi gives 0 for text without a number, which the lower limit refuses.
      cell = std::atoi(argv[++i]);
      if (cell < 2 || cell > 256) {
        std::fputs("tanks-tool: --cell takes 2 to 256 pixels\n", stderr);
        return 2;
      }
    } else if ((a == "--seed" || a == "--level") && i + 1 < argc) {
      // The limit of 1000000 for a level keeps it within int for the cast in the call of Generate.
      // After the increment `argv[i]` is the value, which the message below quotes.
      const auto value = ReadNumber(argv[++i], 0, a == "--seed" ? (1LL << 62) : 1000000);
      if (!value) {
        std::fprintf(stderr, "tanks-tool: %s takes a whole number, not \"%s\"\n", a.c_str(),
                     argv[i]);
        return 2;
      }
      (a == "--seed" ? seed : level) = *value;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      args.push_back(a);
    }
  }
  const std::string assets = eng::Resources::FindAssetsFolder(assetsArg, argv[0]);
  // The counts include the command itself. Status 2 is kept for a command line that can't be run,
  // and 1 for a command that ran and failed.
  if (args.size() == 3 && args[0] == "convert") return Convert(assets, args[1], args[2]);
  if (args.size() == 3 && args[0] == "render") return Render(assets, args[1], args[2], cell);
  if (args.size() == 2 && args[0] == "generate")
    return Generate(assets, args[1], static_cast<std::uint64_t>(seed), static_cast<int>(level));
  if (args.size() >= 2 && args[0] == "validate")
    return Validate(assets, std::vector<std::string>(args.begin() + 1, args.end()), json);
  std::fputs(kUsage, stderr);
  return 2;
}
