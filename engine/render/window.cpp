/*
 * Owns the SDL window, its renderer and the art cache, and releases them in reverse order of
 * dependence. A renderer comes either from Open, with a window, or from OpenOffscreen, on a memory
 * surface; most calls test the pointer they need, so without it they do nothing or return a
 * neutral value. A frame goes PumpEvents, BeginDraw, the drawing itself, then Present, with
 * SaveScreenshot before Present. Failures while opening go through Close, which copes with a
 * half-built state.
 */
#include "engine/render/window.h"

#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/art_cache.h"

namespace eng {

Window::Window() = default;

Window::~Window() {
  Close();
}

bool Window::Open(const std::string& title, int width, int height, bool software) {
  if (IsOpen()) return true;
  // Touches and mouse are told apart by the input service: SDL must not copy one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Linear filtering for scaled textures. SDL reads this hint when a texture is created, so it
  // must be set before the art is loaded.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Otherwise SDL may present through a hardware texture, copying every frame once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error(std::string("cannot start video: ") + SDL_GetError());
    return false;
  }
  // Set as soon as video runs, so that Close shuts SDL down again even when a later step fails. A
  // missing controller system is only logged, as the game can run without it.
  sdlStarted_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::Info(std::string("no game controller support: ") + SDL_GetError());

  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::Error(std::string("cannot open the window: ") + SDL_GetError());
    Close();
    return false;
  }
  software_ = software;
  Uint32 flags =
      software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  // Falls back to software when no accelerated renderer can be made, and software_ then reports
  // what is really in use, not what was asked for.
  if (!renderer_ && !software) {
    log::Info(std::string("no accelerated renderer, using software: ") + SDL_GetError());
    software_ = true;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log::Error(std::string("cannot make a renderer: ") + SDL_GetError());
    Close();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // The software renderer never waits for the display, whatever it reports.
    vsync_ = !software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    log::Info(std::string("renderer: ") + info.name + (vsync_ ? " with vsync" : ""));
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Text input runs only while a text field has focus (it raises the on-screen keyboard).
  SDL_StopTextInput();
  art_ = std::make_unique<ArtCache>(renderer_);
  art_->Preload();
  return true;
}

// window_ stays null here, so IsOpen() is false even after success; that is why renderer_ is
// tested as well. Callers that need to know whether drawing is possible should look at Renderer().
bool Window::OpenOffscreen(int width, int height) {
  if (IsOpen() || renderer_) return true;
  offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  // A failed surface leaves the renderer null too, so one check below covers both failures.
  renderer_ = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
  if (!renderer_) {
    log::Error(std::string("cannot make an off-screen renderer: ") + SDL_GetError());
    Close();
    return false;
  }
  software_ = true;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  art_ = std::make_unique<ArtCache>(renderer_);
  art_->Preload();
  return true;
}

void Window::Close() {
  // The order matters: textures belong to the renderer, and the renderer draws into the surface or
  // window, so each goes before what it depends on. Pointers are nulled on the way, which makes a
  // second call, such as the destructor's, harmless.
  art_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (offscreen_) SDL_FreeSurface(offscreen_);
  offscreen_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  sdlStarted_ = false;
}

int Window::PixelWidth() const {
  // The zeros remain when there is no renderer or the query fails; SaveScreenshot takes a size of
  // 0 as a reason to give up.
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int Window::PixelHeight() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (window_) {
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL gives a refresh rate of 0 when it does not know it, so that case also ends at the
    // default of 60, as does an off-screen renderer.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
      return mode.refresh_rate;
  }
  return 60;
}

bool Window::IsMinimized() const {
  // A hidden window counts as minimized as well; without a window the answer is false.
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

bool Window::HasFocus() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
}

// A quit request does not end the loop: the queue is drained and listeners still get the remaining
// events before false is returned.
bool Window::PumpEvents() {
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit = true;
    // The window id is compared so that closing some other SDL window does not end the game.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && window_ &&
        e.window.windowID == SDL_GetWindowID(window_))
      quit = true;
    // Key repeats are skipped, or holding F11 would flip the mode back and forth. Listeners still
    // receive these key events through OnSdlEvent.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      bool f11 = e.key.keysym.sym == SDLK_F11;
      bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
      if (f11 || altEnter) ToggleFullscreen();
    }
    OnSdlEvent.Raise(e);
  }
  return !quit;
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  bool want = !fullscreen_;
  // Desktop fullscreen keeps the display's own resolution. The flag changes only on success, so a
  // failed switch leaves IsFullscreen() true to the window.
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = want;
  else
    log::Error(std::string("cannot switch fullscreen: ") + SDL_GetError());
}

void Window::BeginDraw() {
  if (!renderer_) return;
  // Back to the default target, in case a texture was left bound as the target; otherwise the
  // clear would hit that texture and not the frame.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void Window::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

bool Window::SaveScreenshot(const std::string& path) {
  if (!renderer_) return false;
  int w = PixelWidth(), h = PixelHeight();
  if (w <= 0 || h <= 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  // The PNG is written only if the pixels were read; the log line below then serves either
  // failure.
  if (ok) ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::Error("cannot write the screenshot " + path + ": " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// Makes the cache on demand if neither way of opening has done so. Close destroys it, so the
// reference must not be kept beyond that.
ArtCache& Window::Art() {
  if (!art_) art_ = std::make_unique<ArtCache>(renderer_);
  return *art_;
}

}  // namespace eng
