/*
 * Maps resource names to files under one root folder and reads them whole. Exists, LoadBytes and
 * LoadText all go through Resolve, so the path check and the search order are the same for each.
 * Reading and the final existence test use SDL, which also reaches files packed in an Android app.
 * FindAssetsFolder is separate: it picks a folder that can then be passed to the constructor.
 */
#include "engine/resources/resources.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// Tried in this order after the path as written; the bare name comes last.
constexpr const char* kExtensions[] = {".json", ".txt", ".bytes", ".bson", ""};

bool IsFile(const std::string& file) {
#ifndef __ANDROID__
  // fopen opens folders too; only regular files are resources.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
#endif
  // Opening the file also shows that it can be read. On Android this is the whole test, because
  // packed assets are not files the filesystem library can see.
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  // With an error code the call does not throw; a path that is missing or cannot be examined
  // counts as no folder.
  return fs::is_directory(p, ec);
}

std::string Normal(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  // Works on the text alone and does not follow symbolic links. If the absolute path cannot be
  // found, the path as given is tidied instead.
  std::string s = (ec ? p : abs).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// "assets" in `dir`, one level above it or two.
std::optional<std::string> AssetsNear(const fs::path& dir) {
  fs::path d = dir;
  // From /a/b/c this looks for /a/b/c/assets, /a/b/assets and /a/assets. It stops early at the
  // top, where a folder is its own parent.
  for (int up = 0; up < 3; ++up) {
    if (IsFolder(d / "assets")) return Normal(d / "assets");
    if (!d.has_parent_path() || d.parent_path() == d) break;
    d = d.parent_path();
  }
  return std::nullopt;
}

// A path as it may be shown in a log line: control bytes (a NUL from a peer) become '?'.
std::string Printable(const std::string& path) {
  std::string out = path.substr(0, 200);
  for (char& c : out) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // replaced as well.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return out;
}
}  // namespace

Resources::Resources(std::string root) : root_(std::move(root)) {}

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  std::size_t start = 0;
  // Walks the parts between slashes. The comparison takes a whole part, so "a/../b" is refused
  // while "a..b" passes. A path ending in a slash gives one last empty part, which is why start
  // may equal the size.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string Resources::Resolve(const std::string& path) const {
  if (path.empty()) return {};
  if (!IsSafePath(path)) {
    log::Error("Refused resource path outside the assets folder: \"" + Printable(path) + "\"");
    return {};
  }
  std::string base = root_;
  // An empty root adds no slash, which would turn a relative path into one from the top of the
  // disk.
  if (!base.empty() && base.back() != '/') base += '/';
  base += path;
  // The first hit wins: with both first.json and first.txt present, "Maps/first" gives the .json
  // file. A name that already has its extension is found by the last, empty entry.
  for (const char* ext : kExtensions) {
    std::string file = base + ext;
    if (IsFile(file)) return file;
  }
  return {};
}

bool Resources::Exists(const std::string& path) const {
  return !Resolve(path).empty();
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& path) const {
  std::string file = Resolve(path);
  if (file.empty()) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  Sint64 size = SDL_RWsize(rw);
  // The size is only a hint to avoid regrowth, and SDL gives a negative one when it is unknown.
  // What is returned depends on the reads: 40000 bytes arrive as 16384, 16384 and 7232. An empty
  // file gives an empty vector, not a missing resource.
  if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
  std::uint8_t chunk[16384];
  for (;;) {
    std::size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  SDL_RWclose(rw);
  return bytes;
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
  auto bytes = LoadBytes(path);
  if (!bytes) return std::nullopt;
  std::size_t skip = 0;
  // The length is tested first so that shorter files are not indexed past their end.
  if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) {
    skip = 3;
  }
  return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

std::string Resources::FindAssetsFolder(const std::string& fromArgument, const char* argv0) {
  if (!fromArgument.empty()) {
    // A folder given by argument is used even if it does not exist; the log line tells why later
    // loads fail, and no other place is tried in its stead.
    if (!IsFolder(fromArgument)) {
      log::Error("The assets folder given does not exist: " + fromArgument);
    }
    return Normal(fromArgument);
  }
  // An empty variable counts as unset. A set one is taken without checking that the folder exists.
  if (const char* env = std::getenv("TANKS_ASSETS"); env && *env) return Normal(env);
  // argv0 only helps when it holds a folder; a bare name was found through PATH.
  if (argv0 && std::string(argv0).find('/') != std::string::npos) {
    if (auto found = AssetsNear(fs::path(Normal(argv0)).parent_path())) return *found;
  }
  if (char* base = SDL_GetBasePath()) {
    std::string dir = base;
    // SDL allocated this string, so it is copied first and then released with SDL's own free.
    SDL_free(base);
    if (auto found = AssetsNear(fs::path(dir))) return *found;
  }
#ifdef TANKS_SOURCE_DIR
  // The last resort is a path fixed at build time, returned without a check.
  return Normal(fs::path(TANKS_SOURCE_DIR) / "assets");
#else
  // Relative, so it depends on the folder the program is started from.
  return "assets";
#endif
}

}  // namespace eng
