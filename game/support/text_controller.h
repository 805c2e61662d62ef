#pragma once
// TextController: a caption that follows a world object on screen (a hint over a gate). Before
// the first frame it copies the caption template under the scene's canvas and writes `label`;
// every frame it places the caption at the main camera's screen point of the object. The caption
// lives as long as the scene; it is not removed with its object.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace eng::ui {
class Text;
}

namespace game {

class TextController : public eng::Behaviour {
 public:
  std::shared_ptr<const eng::ui::Text> captionTemplate;
  std::string label;
  eng::Ref<eng::ui::Text> textObject;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace game
