#pragma once
// NativeDialog: the platform's alert dialog with a title, a message and up to three buttons
// (positive, negative, neutral), each with its own callback. On the desktop it is the modal card
// over the scene; on a phone the system's own dialog (the platform's dialog host decides).
//
// A button is added only when both its text and its callback are given. Show returns at once;
// a press later runs exactly the callback given for that button, once, and closes the dialog.
// Dialogs are not tracked after they are shown; a dismissal without a press runs nothing.
#include <functional>
#include <string>

namespace eng {
class Scene;
}

namespace game {

using NativeDialogClickListener = std::function<void()>;

class NativeDialog {
 public:
  // Shows on the dialog host of the scene's platform service. False, with an error line, when
  // the scene has no platform or the host cannot show it; no callback runs then.
  static bool Show(eng::Scene& scene, const std::string& title, const std::string& message,
                   const std::string& positiveButtonText,
                   NativeDialogClickListener onPositiveButtonClick,
                   const std::string& negativeButtonText = {},
                   NativeDialogClickListener onNegativeButtonClick = {},
                   const std::string& neutralButtonText = {},
                   NativeDialogClickListener onNeutralButtonClick = {});
};

}  // namespace game
