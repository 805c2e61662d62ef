#pragma once
// The desktop's dialogs: a modal card over the scene on the interface canvas (ShowModalDialog),
// used with the mouse, a finger or the keyboard. Without a window the card is still made, so a
// headless run answers nothing unless something presses a button.
#include <functional>

#include "engine/platform/dialog_host.h"

namespace eng {

class SceneRunner;

namespace ui {
class Canvas;
}

class CanvasDialogHost : public DialogHost {
 public:
  // Where dialogs go: the app points this at the current scene's canvas.
  void SetCanvasProvider(std::function<ui::Canvas*()> provider) { canvas_ = std::move(provider); }
  // Dialogs go to the canvas of the runner's current scene (made there if it has none). The
  // runner must outlive this host.
  void UseCurrentSceneCanvas(SceneRunner& runner);
  // False, with an error line, when there is no canvas to show it on.
  bool ShowDialog(const DialogRequest& request) override;

 private:
  std::function<ui::Canvas*()> canvas_;
};

}  // namespace eng
