#pragma once
// A one-line text field. A press focuses it: SDL text input runs only while it has focus (the
// on-screen keyboard on phones). Typing appends, Backspace removes the last character, Ctrl+V
// pastes; Return ends the edit, Escape restores the text it had when focused and ends the edit.
// Losing focus (a press elsewhere, being hidden) also ends the edit. OnEndEdit is raised at
// every end of an edit; OnValueChanged at every change. Control characters and the characters
// in `refused` are dropped and the text is cut to maxLength characters (code points; 0 = no
// limit).
#include <string>

#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/text_texture.h"

namespace eng::ui {

class InputField : public Image {
 public:
  explicit InputField(std::string name = {});

  std::string placeholder;
  int maxLength = 0;
  std::string refused;  // ASCII characters the field never takes, as typed or pasted
  float fontSize = 36;
  Color textColor{0.95f, 0.95f, 0.97f, 1};
  Color placeholderColor{0.6f, 0.62f, 0.66f, 1};
  bool interactable = true;
  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool IsFocused() const;

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnFocusGained(Input* input) override;
  void OnFocusLost(Input* input) override;
  void OnFocusedFrame(Input& input) override;
  void Draw(DrawContext& ctx) override;

 protected:
  InputField(const InputField& other);
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  std::string Clean(std::string_view text) const;
  std::string text_;
  std::string original_;
  bool canceled_ = false;
  TextTexture cache_;
};

}  // namespace eng::ui
