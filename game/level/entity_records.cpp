/*
 * Keeps readers by tag and writers by type in two vectors searched from the front. Reading matches
 * the tag, while writing asks the writers in turn until one returns a record.
 */
#include "game/level/entity_records.h"

#include <algorithm>

namespace game {

void EntityRecords::SetReader(std::string tag, Read read) {
  auto it = std::find_if(readers_.begin(), readers_.end(),
                         [&tag](const auto& r) { return r.first == tag; });
  if (it != readers_.end())
    it->second = std::move(read);
  else
    readers_.emplace_back(std::move(tag), std::move(read));
}

void EntityRecords::SetWriter(std::type_index kind, Write write) {
  auto it = std::find_if(writers_.begin(), writers_.end(),
                         [&kind](const auto& w) { return w.first == kind; });
  // Replacing in place keeps the writer's turn, which matters when two writers know the same
  // object.
  if (it != writers_.end())
    it->second = std::move(write);
  else
    writers_.emplace_back(kind, std::move(write));
}

bool EntityRecords::ReadRecord(std::string_view tag, eng::SceneObject& object,
                               std::string_view record, std::string* error) const {
  for (const auto& [t, read] : readers_)
    if (t == tag) return read(object, record, error);
  return true;
}

std::optional<std::string> EntityRecords::WriteRecord(const eng::SceneObject& object) const {
  // The type key plays no part here; a writer declines by returning nullopt, and an empty string
  // still counts as a record.
  for (const auto& [kind, write] : writers_)
    if (auto record = write(object)) return record;
  return std::nullopt;
}

}  // namespace game
