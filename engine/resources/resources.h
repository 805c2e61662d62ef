#pragma once
// Packaged resources under the assets folder. "Levels/level_1" names assets/Levels/level_1.json
// (or .txt, .bytes, .bson: the first that exists). Read through SDL_RWops so that packed assets
// (Android) work the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Resources {
 public:
  // `root` is the assets folder.
  explicit Resources(std::string root);
  // The assets folder: `--assets DIR` if given, else $TANKS_ASSETS, else "assets" next to the
  // executable or above it, else the source tree's.
  static std::string FindAssetsFolder(const std::string& fromArgument, const char* argv0);

  const std::string& Root() const { return root_; }
  bool Exists(const std::string& path) const;
  // Empty optional when the resource is missing (not an error: callers decide).
  std::optional<std::string> LoadText(const std::string& path) const;
  std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& path) const;
  // The file a resource path resolves to, or empty.
  std::string Resolve(const std::string& path) const;

 private:
  std::string root_;
};

}  // namespace eng
