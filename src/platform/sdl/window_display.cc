/*
 * Shows the framebuffer in an SDL window and waits for a key from either that window or the
 * controlling terminal. openWindowDisplay opens the terminal, starts SDL through create and ties
 * both lifetimes together in an OwningWindow. A preview then runs open, show, waitForKey, close.
 * show only remembers the framebuffer's address, and present redraws from it whenever the window
 * is exposed or resized, so the framebuffer must stay alive until close.
 */
#include "platform/sdl/window_display.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/key_wait.h"
#include "platform/picture_scale.h"

namespace trellis::sdl {

namespace {

constexpr int kDefaultHeight = 720;
constexpr int kMinimumHeight = 480;  // below the pixel rows, lines would drop out
// Upper limit on one wait for window events, and so roughly the longest delay before a terminal
// key is noticed.
constexpr int kPollMs = 50;

int windowHeight() {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.h <= 0) return kDefaultHeight;
  // Three quarters of the desktop height, but not below the minimum: 1080 gives 810, while 600
  // gives 450 and is raised to 480.
  return std::max(kMinimumHeight, desktop.h * 3 / 4);
}

// Owns the key terminal for the factory's display.
class OwningWindow final : public PreviewDisplay {
 public:
  OwningWindow(std::unique_ptr<WindowDisplay> window, int keys)
      : window_(std::move(window)), keys_(keys) {}
  ~OwningWindow() override {
    // The window waits on the same descriptor, so it is destroyed before the descriptor is closed;
    // left to member destruction, it would go afterwards.
    window_.reset();
    if (keys_ >= 0) ::close(keys_);
  }
  void open(const Framebuffer& f, std::string_view caption) override { window_->open(f, caption); }
  void show(const Framebuffer& f) override { window_->show(f); }
  void waitForKey() override { window_->waitForKey(); }
  void close() override { window_->close(); }

 private:
  std::unique_ptr<WindowDisplay> window_;
  int keys_;
};

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::create(int keys) {
  // Ctrl-C and SIGTERM keep their usual meaning (and the terminal restores
  // of the key wait); SDL would otherwise turn them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // On failure the caller still owns keys and has to close it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::unique_ptr<WindowDisplay>(new WindowDisplay(keys));
}

WindowDisplay::~WindowDisplay() {
  // Must come before the video subsystem stops, since close() still destroys SDL objects and pumps
  // events.
  close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::open(const Framebuffer& /*framebuffer*/, std::string_view caption) {
  close();
  const int height = windowHeight();
  // Multiplying before dividing keeps the integer division from cutting the aspect ratio short.
  const int width = height * kPictureAspectWidth / kPictureAspectHeight;
  const std::string title = cp437ToUtf8(caption);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return;
  SDL_SetWindowMinimumSize(window_, kMinimumHeight * kPictureAspectWidth / kPictureAspectHeight,
                           kMinimumHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // The window stays without a renderer: drawing calls then return early, but waitForKey still
  // works.
  if (renderer_ == nullptr) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::renderFrame(const Framebuffer& framebuffer) {
  if (renderer_ == nullptr) return;
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    return;
  }
  // The texture matches the output size pixel for pixel, so a resize needs a new one. After a
  // failed creation texture_ is null and the next frame tries again.
  if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    textureWidth_ = width;
    textureHeight_ = height;
    if (texture_ == nullptr) return;
  }
  // The scaling is done here, pixel for pixel, so the window shows exactly
  // the framebuffer whatever the renderer's own filtering.
  scalePicture(framebuffer, width, height, pixels_);
  // The row pitch is in bytes, four for each ARGB8888 pixel: a width of 1080 gives 4320.
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width * 4);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

// Reads back what the renderer holds as rows of ARGB pixels without gaps. An empty result means
// failure, even though width and height may already hold the output size.
std::vector<std::uint32_t> WindowDisplay::readPixels(int& width, int& height) const {
  width = 0;
  height = 0;
  std::vector<std::uint32_t> out;
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    return out;
  out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) !=
      0) {
    out.clear();
  }
  return out;
}

void WindowDisplay::present() {
  if (renderer_ == nullptr || shown_ == nullptr) return;
  renderFrame(*shown_);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::show(const Framebuffer& framebuffer) {
  shown_ = &framebuffer;
  present();
}

void WindowDisplay::waitForKey() {
  if (window_ == nullptr) return;
  // Keys pressed before the picture was complete do not end it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  std::unique_ptr<KeyWait> terminal;
  // Without a terminal descriptor, only window events can end the wait.
  if (keys_ >= 0) terminal = std::make_unique<KeyWait>(keys_);
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kPollMs) != 0) {
      // Drains the whole queue before looking at the terminal, so a burst of events is not spread
      // over several polls.
      do {
        switch (event.type) {
          case SDL_KEYDOWN:
          case SDL_QUIT:
            return;
          case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              present();
            }
            break;
          default:
            break;
        }
      } while (SDL_PollEvent(&event) != 0);
    }
    if (terminal) {
      // The pause happens in SDL_WaitEventTimeout, so the terminal is asked with a zero wait to
      // keep the window responsive.
      const KeyWait::Result result = terminal->next(0);
      if (result == KeyWait::Result::key) return;
      // Losing the terminal does not end the preview; the loop goes on with the window alone.
      if (result == KeyWait::Result::gone) terminal.reset();
    }
  }
}

// Releases in reverse order of creation and nulls each pointer, so it can be repeated: open()
// calls it to drop an earlier window, and the destructor calls it again.
void WindowDisplay::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = 0;
  textureHeight_ = 0;
  shown_ = nullptr;
  // The key that ended the wait must not linger for the next preview.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

std::unique_ptr<PreviewDisplay> openWindowDisplay() {
  const int keys = openControllingTerminal();
  std::unique_ptr<WindowDisplay> window = WindowDisplay::create(keys);
  if (!window) {
    // No OwningWindow exists yet to close the descriptor, so it is closed here.
    if (keys >= 0) ::close(keys);
    return nullptr;
  }
  return std::make_unique<OwningWindow>(std::move(window), keys);
}

}  // namespace trellis::sdl
