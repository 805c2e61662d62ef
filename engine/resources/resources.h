#pragma once
// Packaged resources under the assets folder. "Maps/first" names assets/Maps/first.json
// (or .txt, .bytes, .bson, or the bare name: the first that exists). Read through SDL_RWops so
// that packed assets (Android) work the same.
//
// Resource paths may come from peers (a map name in lobby data), so a path that could leave the
// assets folder (an absolute path, a ".." part) is refused with a log line and treated as missing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Holds only the root folder; cheap to copy, no open files between calls.
class Resources {
 public:
  // `root` is the assets folder.
  explicit Resources(std::string root);
  // The assets folder: `--assets DIR` if given, else $TANKS_ASSETS, else "assets" next to the
  // executable or one or two levels above it, else the source tree's.
  static std::string FindAssetsFolder(const std::string& fromArgument, const char* argv0);

  const std::string& Root() const { return root_; }
  bool Exists(const std::string& path) const;
  // Empty optional when the resource is missing (not an error: callers decide). A leading UTF-8
  // byte order mark is dropped from texts.
  std::optional<std::string> LoadText(const std::string& path) const;
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path) const;
  // The file a resource path resolves to, or empty.
  std::string Resolve(const std::string& path) const;
  // False for paths that could reach outside the root: absolute, with a ".." part, with a
  // backslash or a NUL. Does not log.
  static bool IsSafePath(const std::string& path);

 private:
  std::string root_;
};

}  // namespace eng
