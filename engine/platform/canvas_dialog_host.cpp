/*
 * Turns a dialog request into a modal card on whichever canvas the stored provider returns at that
 * moment.
 */
#include "engine/platform/canvas_dialog_host.h"

#include "engine/core/log.h"
#include "engine/core/scene_runner.h"
#include "engine/platform/modal_dialog.h"
#include "engine/ui/canvas.h"

namespace eng {

void CanvasDialogHost::UseCurrentSceneCanvas(SceneRunner& runner) {
  // Asks the runner anew for each dialog, so scene changes are followed; no current scene yields
  // null.
  canvas_ = [&runner]() -> ui::Canvas* {
    Scene* scene = runner.Current();
    return scene ? &ui::Canvas::ForScene(*scene) : nullptr;
  };
}

bool CanvasDialogHost::ShowDialog(const DialogRequest& request) {
  ui::Canvas* canvas = canvas_ ? canvas_() : nullptr;
  if (!canvas) {
    log::Error("Can't show the dialog \"" + request.title + "\": no interface canvas");
    return false;
  }
  ShowModalDialog(*canvas, request);
  return true;
}

}  // namespace eng
