/*
 * Turns a title, a message and up to three button texts with callbacks into one request for the
 * platform's own dialog. The scene supplies the platform service; without it, an error is logged
 * and the call reports false.
 */
#include "game/flow/native_dialog.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"

namespace game {

bool NativeDialog::Show(eng::Scene& scene, const std::string& title, const std::string& message,
                        const std::string& positiveButtonText,
                        NativeDialogClickListener onPositiveButtonClick,
                        const std::string& negativeButtonText,
                        NativeDialogClickListener onNegativeButtonClick,
                        const std::string& neutralButtonText,
                        NativeDialogClickListener onNeutralButtonClick) {
  auto* platform = scene.Service<eng::Platform>();
  if (!platform) {
    eng::log::Error("NativeDialog: no platform service; the dialog \"" + title + "\" is not shown");
    return false;
  }
  eng::DialogRequest request;
  request.title = title;
  request.message = message;
  // The host leaves out a button that lacks its text or its callback.
  request.positive = {positiveButtonText, std::move(onPositiveButtonClick)};
  request.negative = {negativeButtonText, std::move(onNegativeButtonClick)};
  request.neutral = {neutralButtonText, std::move(onNeutralButtonClick)};
  // Passes on the platform's own answer, so false can also come from here.
  return platform->ShowDialog(request);
}

}  // namespace game
