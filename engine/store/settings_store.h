#pragma once
// The persistent settings store: 32-bit ints, 32-bit floats and strings by key, kept in one file
// ("settings.json" in the user's data folder). Save writes atomically (temporary file, flush,
// rename), so a crash leaves the old file or the new one. A damaged file is moved aside
// ("settings.json.damaged") with a log line and the store starts empty. A file that exists but
// cannot be read, or is larger than kMaxFileBytes, is left alone: the store starts empty, says
// so once, and does not save (IsLocked) until a later Load reads the file.
//
// The file is one JSON object; each value keeps its type in a one-member object:
//   {"CoinCount": {"i": 5}, "Nickname": {"s": "Player"}, "Volume": {"f": 0.5}}
// Floats that JSON cannot hold are written as {"f": "nan"}, {"f": "inf"} or {"f": "-inf"}.
//
// Lifecycle: the constructor creates the folder if needed and loads the file; nothing reaches the
// disk until Save (the app saves at quit). Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace eng {

class SettingsStore {
 public:
  // `folder` holds the file; empty means the platform's data folder of `application`.
  explicit SettingsStore(std::string folder = "", const std::string& application = "game");
  // The platform's data folder of an application (SDL_GetPrefPath), "." when there is none.
  static std::string DefaultFolder(const std::string& application);

  bool HasKey(const std::string& key) const;
  // Each getter returns `fallback` when the key is missing or holds another type.
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file if anything changed; false (with a log line) when it could not.
  bool Save();
  // Reads the file again, dropping unsaved changes.
  void Load();
  const std::string& FilePath() const { return path_; }
  // True while there are changes that Save has not written.
  bool HasUnsavedChanges() const { return dirty_; }
  // The file exists but could not be read: Save writes nothing over it.
  bool IsLocked() const { return locked_; }
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

 private:
  using Value = std::variant<int, float, std::string>;
  void Set(const std::string& key, Value value);
  void SetAside(const std::string& reason);
  void Lock(const std::string& why);

  std::string folder_;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  bool locked_ = false;
};

}  // namespace eng
