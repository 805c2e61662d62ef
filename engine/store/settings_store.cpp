#include "engine/store/settings_store.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace eng {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kFileName = "settings.json";
constexpr float kInf = std::numeric_limits<float>::infinity();
// The file is one object of one-member objects: anything nested deeper is not ours, and a
// parser would spend memory on every level of it.
constexpr int kMaxDepth = 8;

// Whether brackets outside strings nest deeper than `limit`.
bool NestsDeeper(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

std::string LastError() {
  return std::strerror(errno);
}

json Encode(const std::variant<int, float, std::string>& v) {
  if (const int* i = std::get_if<int>(&v)) return {{"i", *i}};
  if (const float* f = std::get_if<float>(&v)) {
    if (std::isnan(*f)) return {{"f", "nan"}};
    if (std::isinf(*f)) return {{"f", *f > 0 ? "inf" : "-inf"}};
    return {{"f", static_cast<double>(*f)}};
  }
  return {{"s", std::get<std::string>(v)}};
}

// One entry of the file, or nullopt when it has another shape.
std::optional<std::variant<int, float, std::string>> Decode(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const std::string& tag = entry.begin().key();
  const json& v = entry.begin().value();
  if (tag == "i") {
    constexpr auto kMax = std::numeric_limits<int>::max();
    constexpr auto kMin = std::numeric_limits<int>::min();
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
      auto s = v.get<std::int64_t>();
      if (s >= kMin && s <= kMax) return static_cast<int>(s);
    }
    return std::nullopt;
  }
  if (tag == "f") {
    if (v.is_number()) {
      // Out of float range is inf, not the undefined narrowing of a plain cast.
      double d = v.get<double>();
      constexpr double kMaxFloat = std::numeric_limits<float>::max();
      if (std::fabs(d) > kMaxFloat) return d > 0 ? kInf : -kInf;
      return static_cast<float>(d);
    }
    if (v == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (v == "inf") return kInf;
    if (v == "-inf") return -kInf;
    return std::nullopt;
  }
  if (tag == "s" && v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

// Reads at most `limit` + 1 bytes, so a file that grows while it is read is still caught.
bool ReadWhole(const std::string& path, std::string& out, bool& missing, std::size_t limit) {
  missing = false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    missing = errno == ENOENT;
    return false;
  }
  char chunk[16384];
  std::size_t got;
  while (out.size() <= limit && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    out.append(chunk, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Makes the rename itself durable; a failure here only weakens that, so it is not an error.
void SyncFolder([[maybe_unused]] const std::string& folder) {
#ifndef _WIN32
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}
}  // namespace

std::string SettingsStore::DefaultFolder(const std::string& application) {
  char* pref = SDL_GetPrefPath(application.c_str(), application.c_str());
  if (!pref) {
    log::Error(std::string("No user data folder (") + SDL_GetError() +
               "); settings are kept in the current folder");
    return ".";
  }
  std::string folder = pref;
  SDL_free(pref);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

SettingsStore::SettingsStore(std::string folder, const std::string& application)
    : folder_(std::move(folder)) {
  if (folder_.empty()) folder_ = DefaultFolder(application);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) log::Error("Could not create the settings folder " + folder_ + ": " + ec.message());
  path_ = (fs::path(folder_) / kFileName).string();
  Load();
}

bool SettingsStore::HasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void SettingsStore::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void SettingsStore::SetInt(const std::string& key, int value) {
  Set(key, value);
}
void SettingsStore::SetFloat(const std::string& key, float value) {
  Set(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) != 0) dirty_ = true;
}

void SettingsStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool SettingsStore::Save() {
  if (!dirty_) return true;
  // The file on disk holds what the player has; the defaults in memory must not replace it.
  if (locked_) return false;
  json doc = json::object();
  for (const auto& [key, value] : values_) doc[key] = Encode(value);
  // Invalid UTF-8 (a string from a text field) is written with replacement characters.
  std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";

  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string tmp = path_ + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    log::Error("Could not write the settings file " + tmp + ": " + LastError());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
#ifndef _WIN32
  // The data must be on disk before the rename makes it the settings file.
  ok = ::fsync(::fileno(f)) == 0 && ok;
#endif
  std::string writeError = ok ? "" : LastError();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    log::Error("Could not write the settings file " + tmp + ": " +
               (writeError.empty() ? LastError() : writeError));
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    log::Error("Could not replace the settings file " + path_ + ": " + LastError());
    std::remove(tmp.c_str());
    return false;
  }
  SyncFolder(folder_);
  dirty_ = false;
  return true;
}

void SettingsStore::SetAside(const std::string& reason) {
  const std::string damaged = path_ + ".damaged";
  if (std::rename(path_.c_str(), damaged.c_str()) == 0) {
    log::Error("Settings file " + path_ + " is damaged (" + reason + "); moved it to " + damaged);
  } else {
    log::Error("Settings file " + path_ + " is damaged (" + reason +
               ") and could not be moved aside: " + LastError());
  }
}

void SettingsStore::Lock(const std::string& why) {
  if (!locked_)
    log::Error("Settings file " + path_ + " " + why +
               "; the game runs with default settings and does not save over the file");
  locked_ = true;
}

void SettingsStore::Load() {
  values_.clear();
  dirty_ = false;
  // A leftover "settings.json.tmp" is a save that never finished; the file it was to replace is
  // still whole, so the temporary is ignored (and overwritten by the next save).
  std::error_code ec;
  const auto size = fs::file_size(path_, ec);
  if (!ec && size > kMaxFileBytes) {
    Lock("is " + std::to_string(size) + " bytes, more than the " +
         std::to_string(kMaxFileBytes >> 20) + " MB a settings file may have");
    return;
  }
  std::string text;
  bool missing = false;
  if (!ReadWhole(path_, text, missing, kMaxFileBytes)) {
    // It exists but cannot be read (permissions, a folder in its place): what it holds is
    // unknown, so it is kept as it is.
    if (!missing) Lock("cannot be read (" + LastError() + ")");
    return;
  }
  if (text.size() > kMaxFileBytes) {
    Lock("grew past " + std::to_string(kMaxFileBytes >> 20) + " MB while it was read");
    return;
  }
  locked_ = false;
  if (NestsDeeper(text, kMaxDepth)) {
    SetAside("nested deeper than a settings file is");
    return;
  }
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    SetAside("not valid JSON");
    return;
  }
  if (!doc.is_object()) {
    SetAside("not a JSON object");
    return;
  }
  int bad = 0;
  for (const auto& [key, entry] : doc.items()) {
    if (auto value = Decode(entry)) {
      values_[key] = std::move(*value);
    } else {
      ++bad;
    }
  }
  if (bad > 0) {
    // Keep what can be read (a player's coins should not go with one odd entry); the original
    // stays aside for inspection and the next save writes the readable values back.
    SetAside(std::to_string(bad) + " entries of an unknown form");
    dirty_ = true;
  }
}

}  // namespace eng
