#pragma once
// A drop-down: a button showing the chosen option; a click opens the option list above all
// other elements (in the canvas's popup layer). Choosing an option closes the list and raises
// OnValueChanged with its index if it differs; a press outside the list only closes it.
// The list closes by itself when the drop-down is hidden or destroyed. A list longer than the
// screen shows a window of its options that scrolls with the mouse wheel or a finger drag.
#include <string>
#include <vector>

#include "engine/ui/button.h"

namespace eng::ui {

class Text;

class Dropdown : public Button {
 public:
  explicit Dropdown(std::string name = {});
  ~Dropdown() override;

  Event<int> OnValueChanged;
  Color listColor{0.12f, 0.13f, 0.16f, 0.98f};
  Color itemColor{0.2f, 0.22f, 0.26f, 1};
  Color chosenItemColor{0.28f, 0.42f, 0.66f, 1};

  const std::vector<std::string>& Options() const { return options_; }
  void ClearOptions();
  void AddOption(std::string text);
  void AddOptions(const std::vector<std::string>& texts);
  int Value() const { return value_; }
  // Clamped to the options; raises OnValueChanged when it changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // The chosen option's text, or empty.
  std::string ValueText() const;
  // The label that shows the chosen option.
  Text& Caption();

  bool IsOpen() const { return static_cast<bool>(list_); }
  void Open();
  void Close();
  // Options the open list shows at once, and the first of them.
  int VisibleCount() const { return visible_; }
  int FirstVisible() const { return first_; }
  // Moves the open list's window by whole options (positive: later options).
  void Scroll(int options);
  // A finger or mouse drag over the list, in screen pixels (up is positive).
  void DragList(float pixels);

  void OnPointerUp(const PointerEvent& e, bool over) override;
  void OnCanvasFrame() override;
  void Draw(DrawContext& ctx) override;

 protected:
  Dropdown(const Dropdown& other);
  std::unique_ptr<Element> CloneSelf() const override;

 private:
  void RefreshCaption();
  std::vector<std::string> options_;
  int value_ = 0;
  void ShowWindow();
  Ref<Element> list_;  // the blocker that holds the open list, under the popup layer
  Ref<Element> items_;
  int first_ = 0;
  int visible_ = 0;
  float itemPixels_ = 1;
  float dragRest_ = 0;
};

}  // namespace eng::ui
