/*
 * Clones a caption once, then keeps moving it to its object's screen point; textObject links the
 * two steps.
 */
#include "game/support/text_controller.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace game {

void TextController::OnFirstFrame() {
  if (!captionTemplate) return;
  auto& text = eng::ui::Canvas::ForScene(GetScene()).Root().AddClone(*captionTemplate);
  text.SetName(captionTemplate->Name());
  text.SetText(label);
  textObject = text.GetRefAs(&text);
}

// Without a template textObject stays unset; without a main camera the caption keeps its last
// position.
void TextController::OnFrame() {
  auto* text = textObject.Get();
  if (!text) return;
  if (const auto* camera = eng::Camera::Main(GetScene()))
    text->SetPosition(camera->WorldToScreen(Object().Position()));
}

}  // namespace game
