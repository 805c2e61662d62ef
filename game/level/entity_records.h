#pragma once
// EntityRecords: how each kind of level entity reads and writes the "data" record of its
// document entry. The kinds are registered where their templates are made (the level scene), so
// the level document names no actor. A tag without a reader takes its record unread; an object
// that no writer knows is written without a record. Writers are asked in the order they were
// added and the first one that knows the object writes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"

namespace game {

class EntityRecords {
 public:
  using Read =
      std::function<bool(eng::SceneObject& object, std::string_view record, std::string* error)>;
  using Write = std::function<std::optional<std::string>(const eng::SceneObject& object)>;

  // The behaviour T (with FromData and GetData) carries the record of entities of these tags;
  // with no tags it only writes. Adding T again replaces what it registered before.
  template <class T>
  void Add(std::initializer_list<std::string_view> tags) {
    for (std::string_view tag : tags)
      SetReader(std::string(tag),
                [](eng::SceneObject& o, std::string_view record, std::string* error) {
                  T* t = o.Get<T>();
                  return !t || t->FromData(record, error);
                });
    SetWriter(typeid(T), [](const eng::SceneObject& o) -> std::optional<std::string> {
      if (T* t = o.Get<T>()) return t->GetData();
      return std::nullopt;
    });
  }
  void SetReader(std::string tag, Read read);
  void SetWriter(std::type_index kind, Write write);

  // Reads `record` into the object with the reader of its tag; true when the tag has none.
  bool ReadRecord(std::string_view tag, eng::SceneObject& object, std::string_view record,
                  std::string* error) const;
  // The record of the first writer that knows the object, nullopt when none does.
  std::optional<std::string> WriteRecord(const eng::SceneObject& object) const;

 private:
  std::vector<std::pair<std::string, Read>> readers_;
  std::vector<std::pair<std::type_index, Write>> writers_;
};

}  // namespace game
