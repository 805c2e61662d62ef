#pragma once
// Image: a coloured rectangle, optionally with rounded corners, or a texture tinted by colour.
// Panel: an image that is clear and not hit-testable until styled, used to group elements.
#include <SDL.h>

#include "engine/ui/element.h"

namespace eng::ui {

class Image : public Element {
 public:
  explicit Image(std::string name = {}, Color color = Color::White());

  Color color = Color::White();
  float cornerRadius = 0;          // canvas units; 0 = square corners
  SDL_Texture* texture = nullptr;  // not owned: the texture's owner outlives the canvas
  bool preserveAspect = false;     // fit the texture inside the rect instead of stretching

  void Draw(DrawContext& ctx) override;

 protected:
  Image(const Image&) = default;
  std::unique_ptr<Element> CloneSelf() const override;
  // The colour actually drawn (buttons tint it by state).
  virtual Color DrawColor() const { return color; }
};

class Panel : public Image {
 public:
  explicit Panel(std::string name = {}, Color color = Color::Clear());

 protected:
  Panel(const Panel&) = default;
  std::unique_ptr<Element> CloneSelf() const override;
};

}  // namespace eng::ui
